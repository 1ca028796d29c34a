// QVUtils: the static services every part of the game calls. Scenes, clock and random numbers,
// numbered names, text and path helpers, files and dates, small geometry, the click throttle, audio
// by key, and the bridge to the host application with its requests and answers.
// Depends on the engine (director, scheduler, file utilities, user defaults, audio, host transport).
// Each area lives in its own qv_utils_*.cpp; keep this header grouped the same way.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/base/callback.h"
#include "platform/engine/math/geometry.h"

namespace engine {
class Array;
class Image;
class RenderTexture;
class Texture;
class Node;
class Scene;
class String;
}  // namespace engine

// A host answer handler: (first integer, text). The text lives only during the call.
using QVHostCallback = engine::Callback<void(int, const std::string&)>;

// How a design coordinate becomes a screen pixel for views the host draws over the game.
enum QVAlignment : int {
    QVAlignmentNone = 0,        // x * scale + viewport origin
    QVAlignmentLeftBottom = 1,  // x * scale, kept at its distance from the left or bottom edge
    QVAlignmentRightTop = 2,    // x * scale + 2 * origin, kept at its distance from the right or top
};

// Where an interstitial is shown; sent as one digit with the interstitial request.
enum QVChartboostLocation : int {
    QVChartboostLocationStartup = 1,  // start-up and play button
    QVChartboostLocationResume = 2,
};

class QVUtils {
  public:
    // ---- scenes (qv_utils_nodes.cpp), time and random numbers (qv_utils_general.cpp) -----------
    // Replaces the running scene; a non-zero time brings it in through a fade of that many seconds.
    static void showScene(engine::Scene* scene, float seconds = 0);
    // Wall-clock milliseconds since the epoch.
    static int64_t millisecond();
    // Seeds the random source with the current time in seconds.
    static void randomize();
    // 0 to n-1; 0 when n is 0 or negative.
    static int randomInt(int n);

    // ---- numbered names and keys (qv_utils_general.cpp, as are text, paths and the throttle) ---
    // Widths 0 to 9 pad with zeros, 10 and more with blanks; a minus sign stays inside the width.
    // prefix + padded number + extension (".png" when null), copied literally.
    static std::string createFileName(const std::string& prefix, int number, int width,
                                      const char* extension = nullptr);
    // prefix + first + "-" + second + ".png", both padded.
    static std::string createFileNameSuffix(const std::string& prefix, int first, int second, int width);
    // count entries prefix + (start + i) padded + ".png"; free with deleteFileList.
    static char** createFileList(const std::string& prefix, int count, int start, int width);
    static void deleteFileList(char** list, int count);
    // Appends the padded number to text.
    static void stringAddInt(std::string& text, int number, int width);
    static std::string stringAddInt(const std::string& prefix, int number, int width);

    // ---- text search, replacement and parsing --------------------------------------------------
    // Replaces the first occurrence in place; false when there is none.
    static bool replace(std::string& text, const std::string& pattern, const std::string& replacement);
    static std::string replace(const std::string& source, const std::string& pattern,
                               const std::string& replacement);
    // Replaces every occurrence, resuming after each inserted text (so a replacement that holds
    // the pattern ends); an empty pattern changes nothing.
    static bool replaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
    // Splits at runs of any of the separator characters: a leading separator yields an empty first
    // element, trailing ones add nothing, an empty text yields one empty element. Appends to out.
    static void split(const std::string& text, const std::string& separators, std::vector<std::string>& out);
    static bool startWith(const std::string& text, const std::string& prefix);
    static bool endWith(const std::string& text, const std::string& ending);
    static bool equals(const std::string& text, const std::string& other);
    // "{x,y}": the first and last characters are skipped whatever they are; outputs unchanged
    // when there is no comma.
    static void parsePositionCString(const std::string& text, float& x, float& y);
    // The engine-string forms live in qv_utils_paths.cpp.
    static void parsePositionString(const engine::String* text, float& x, float& y);
    // "r|g|b", each truncated to a byte; black unless there are two bars.
    static engine::Color3B parseColorString(const engine::String* text);
    static engine::Color3B parseColorString(const std::string& text);
    // Comma-separated integers; an empty token is 0, a final comma adds nothing. Appends to out.
    static void parseIntString(const std::string& text, std::vector<int>& out);
    // out[i] points at the characters of texts[i] while texts is unchanged.
    static void vectorToArray(const std::vector<std::string>& texts, const char** out);
    static void arrayToVector(const char* const* array, int count, std::vector<std::string>& out);
    // append: source after destination; otherwise source in front, in its order.
    static void vectorCopy(const std::vector<std::string>& source, std::vector<std::string>& destination,
                           bool append);

    // ---- file names and paths (searches look for the last "/" and ".") ------------------------
    static std::string getFilePath(const std::string& path);
    static std::string getFileName(const std::string& path);
    // The number between the last "/" and the last "."; -1 without either.
    static int getFileNameNo(const std::string& path);
    // Drops a "_word" part before the extension (button/menu_opened.png -> button/menu.png).
    static std::string removeFileSuffix(const std::string& file, const std::string& separator);
    // Puts separator + suffix before the extension, replacing a suffix already there.
    static std::string addFileSuffix(const std::string& file, const std::string& separator,
                                     const std::string& suffix);
    static std::string addFileSuffix(const std::string& file, const std::string& separator, int suffix);

    // ---- files, folders and dates (qv_utils_files.cpp) -----------------------------------------
    static bool fileExists(const std::string& path);
    // The writable folder, with the subfolder appended and created (0755) when given.
    static std::string getWritableFolderPath(const char* subfolder = nullptr);
    static std::string getCachesFolderPath(const char* subfolder = nullptr);
    // The C library's result: 0 on success.
    static int deleteFile(const std::string& path);
    // Copies every byte; false (destination untouched) when the source cannot be read, false also
    // when writing fails.
    static bool copyFile(const std::string& source, const std::string& destination);
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();

    // ---- arrays of colours and points (qv_utils_geometry.cpp) ----------------------------------
    static engine::Color3B** cloneColorArray(const engine::Color3B* colors, int count);
    static void deleteColorArray(engine::Color3B** colors, int count);
    static std::vector<engine::Point*>* cloneCcpArray(const std::vector<engine::Point*>& points);
    static void clearCcpArray(std::vector<engine::Point*>* points);
    static void releaseCcpArray(std::vector<engine::Point*>* points);
    static void ccpAdd(engine::Point& point, const engine::Point& other);

    // ---- geometry (qv_utils_geometry.cpp) and nodes (qv_utils_nodes.cpp) -----------------------
    static float radianToDegree(float radians);
    static float degreeToRadian(float degrees);
    static float twoPointRadian(const engine::Point& p1, const engine::Point& p2);
    // Direction of p1 - p2 in [0, 2pi); equal points give pi.
    static float twoPointRadianNormal(const engine::Point& p1, const engine::Point& p2);
    // a - b folded into 0..180.
    static float subDegree(float a, float b);
    // Scales about the centre.
    static void zoomRect(engine::Rect& rect, float factor);
    static engine::Rect calculateAABBInWorld(const engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
    // The combined world box of the nodes up to the first null; zero when the first is null.
    static engine::Rect combineAABBInWorld(std::initializer_list<const engine::Node*> nodes);
    // Moves the anchor without moving the node on screen (rotation ignored).
    static void setNodeAnchorPoint(engine::Node* node, const engine::Point& anchor);
    // The node and all its ancestors are visible; true for null.
    static bool isVisibleInParent(const engine::Node* node);

    // ---- click throttle ------------------------------------------------------------------------
    // True on a key's first call and when strictly more than intervalMs has passed since the last
    // call that answered true.
    static bool canClick(const std::string& key, int64_t intervalMs);
    static bool canClick(int64_t intervalMs);
    // Forgets every key (tests).
    static void resetClickThrottle();

    // ---- Bezier paths (qv_utils_paths.cpp) -----------------------------------------------------
    // Reads Bezier paths from a property list: "points" (each "{x,y}|{c1}|{c2}": the point and its
    // two control points) and "curves" (each a comma-separated list of point numbers). One array of
    // actions per curve: a placement at its first point, then a Bezier move of `secondsPerSegment`
    // to each next point; `closed` ends each curve with a move back to point 0. Pooled; empty when
    // the file cannot be read.
    static engine::Array* readBezierActionPlist(const std::string& file, float secondsPerSegment,
                                                bool closed);

    // True only while a node is drawn into a screenshot; clipped layers read it.
    static bool s_isCaptureScreen;

    // ---- screenshots and album (qv_utils_screenshot.cpp) ---------------------------------------
    // One last screenshot at a time: a captured picture, published as the texture "_K_QV_SC", or
    // a file taken as the screenshot.
    static constexpr const char* kScreenShotKey = "_K_QV_SC";
    // Draws node into a new last screenshot of rect (all zeros: the visible area); with
    // toScreenPixels the picture has the screen's pixels rather than design points. The node's
    // placement is put back afterwards. Null and a log line when nothing could be drawn.
    static engine::Texture* captureScreen(engine::Node* node, engine::Rect rect, bool toScreenPixels);
    static engine::Texture* captureScreen(engine::Node* node, bool toScreenPixels);
    static engine::Texture* captureScreenFromRender(engine::RenderTexture* render);
    static engine::Texture* captureScreenFromFile(const std::string& file);
    static engine::Texture* getLastScreenShotTexture();
    static engine::Image* getLastScreenShotImage();
    static void releaseLastScreenShot();
    // Writes the last screenshot to path; asJpeg drops alpha, unblend writes straight colours
    // (the kept picture is not changed). False, with a log line, when nothing was written.
    static bool saveLastScreenShot(const std::string& path, bool asJpeg, bool unblend);
    // Into the host's temporary folder as "screenshot.jpg" or ".png"; the path, or "" when
    // nothing was written.
    static std::string saveLastScreenShot(bool asJpeg, bool unblend);
    // A time-stamped picture in the host's album folder; the host hears of it only once written.
    static bool saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg, bool unblend);

    // ---- audio by key (qv_utils_audio.cpp) -----------------------------------------------------
    // The key of a file: between the last "/" and the last "." ("sound/button.mp3" -> "button").
    static std::string effectKeyOfFile(const std::string& file);
    static void addEffect(const std::string& key, const std::string& file);
    static void addEffect(const std::string& file);
    static void addEffectOnce(const std::string& file);
    static int getEffectIndexByKey(const std::string& key);
    // The engine's sound id, or kNoSound when nothing was started.
    static unsigned playEffect(const std::string& key, bool loop = false);
    static unsigned playEffectForce(const std::string& key, bool loop = false);
    static unsigned playEffectByIndex(int index, bool loop = false);
    static unsigned playEffectForceByIndex(int index, bool loop = false);
    static void stopEffect(unsigned soundId);
    static void stopAllEffect();
    // Unloads the file from the engine; the table keeps it.
    static void releaseEffect(const std::string& file);
    // Unloads every registered file and empties the table.
    static void clearEffect();
    static bool getIsEffectMute();
    static void setIsEffectMute(bool muted);

    static void playBackgroundMusic(const std::string& file);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static bool getIsBGMusicMute();
    static void setIsBGMusicMute(bool muted);
    // The game goes to the background / comes back.
    static void pauseMusic();
    static void resumeMusic();
    // The engine's music directly, whatever the switches say.
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // Muting by volume 0 (true) or by pausing (false).
    static void setVolume0ToMute(bool volume0);
    // Host audio commands: pause all, resume all, restore the volumes.
    static void hostPauseAudio();
    static void hostResumeAudio();
    static void hostRestoreAudio();
    // Back to the state of a fresh process (tests).
    static void resetAudioState();

    static constexpr unsigned kNoSound = ~0u;

    static std::vector<std::string> s_effectKeyVector;
    static std::vector<std::string> s_effectVector;
    static int s_bgMusicMute;
    static int s_effectMute;
    static bool s_volume0Mute;
    static float s_bgMusicVolume;
    static bool s_bgMusicChanged;
    static bool s_bgMusicIsPlaying;
    static std::string s_currentBGMusic;

    // ---- host bridge (qv_utils_bridge.cpp) -----------------------------------------------------
    // Fire and forget.
    static void callaction_void(int action, const std::string& text);
    // Answered later; the callback becomes the single registration (an empty one clears it).
    static void callaction_void_callback(int action, int tag, const std::string& text,
                                         const QVHostCallback& callback);
    // Answered at once; "" when the host lacks the call.
    static std::string callaction_retstr(int action, const std::string& text);
    // An answer from the host, on the rendering thread. Low memory (first 15), quit, audio
    // commands and notifications act at once; anything else waits for the next tick.
    static void cppcallback(int first, const char* text, int action);
    // The same with the host's text whole: an answer may hold zero bytes.
    static void cppcallback(int first, const std::string& text, int action);
    // Acts on the pending action when it is built in; false otherwise.
    static bool handleActionCallback();
    // Drops the registration and the pending delivery when they belong to owner: every requester
    // calls it when it goes away, so a late answer never reaches a dead object.
    template <class T>
    static void clearCallbackTarget(const T* owner) {
        if constexpr (std::is_base_of_v<engine::Ref, T>) {
            clearCallbackOwner(static_cast<const engine::Ref*>(owner));
        } else {
            clearCallbackOwner(static_cast<const void*>(owner));
        }
    }
    static void clearCallbackOwner(const void* owner);
    // Routes the host's answers to cppcallback (done by start() and by every request too).
    static void connectHost();
    // Back to the state of a fresh process (tests).
    static void resetBridgeState();

    // ---- host requests (qv_utils_actions.cpp) --------------------------------------------------
    // Sets the started flag and updates the first-run marks.
    static void start();
    static bool isFirstRunAfterInstall();

    static void openURL(const std::string& link);
    // The maker's album page when link is null.
    static void openBramblet(const char* link = nullptr);
    // The request is "to|subject|body|attachment": a bar inside a field is dropped, so no text
    // (a host answer in the subject, say) can add fields of its own.
    static void sendEMail(const char* to, const char* subject, const char* body, const char* attachment);
    // `text` made safe as one field of a bar-separated request: its bars dropped.
    static std::string requestField(const std::string& text);
    // Title and message as "title|message" or the message alone; the answer's text starts with 'Y'
    // for yes.
    static void showMessageYesNo(const std::string& text, int tag, const QVHostCallback& callback);
    // No answer is delivered; clears the callback registration.
    static void showMessage(const std::string& text);
    static void facebookUploadPhoto(const std::string& path, const char* message, const char* applicationId);
    // Negative x/y and width/height below 1 pass unconverted (placements the host chooses).
    static void showAds(const std::string& unitId, char positionCode, int x, int y, int width, int height,
                        int alignment, const engine::Size& size);
    static void hideAds();
    static void showMoreGameButton(int x, int y, int width, int height, const std::string& appKey,
                                   const std::string& link, int alignment, char code);
    static void hideMoreGameButton();
    static void updateMoreGameData(const std::string& folder, bool flag, const std::string& appKey);
    static void callRating(bool now, const char* title, const std::string& message, const std::string& link,
                           bool flag);
    static void checkRatingOnStartup(const char* title, const std::string& message, const std::string& link,
                                     bool flag);
    static void promptForRating(const char* title, const std::string& message, const std::string& link,
                                bool flag);
    static void setMoreGameFolder(const std::string& folder);
    static void showMoreGameDialog(const std::string& appKey, const std::string& link);
    static void showAwardDialog(const std::string& a, const std::string& b);
    static void showARCamera(int tag, const std::string& path, bool f1, bool f2, bool f3, bool f4,
                             const QVHostCallback& callback, bool f5, const char* extra = nullptr);
    static void showChartboost(int location);
    // Counts requests and asks for an interstitial every `every` calls, or at once when forced.
    static void showChartboost(int every, bool force, bool forceAgain, int location);
    static void showChartboostOnAppStartup(bool skip, bool force, bool forceAgain, int every);
    static void showChartboostOnAppResume(bool force, bool forceAgain, int every);
    static void showChartboostOnPlayButton(bool ignored, bool force, bool forceAgain, int every);
    static bool backPressed();
    static std::string getDeviceType();
    static bool isAdsVisible();
    static std::string getTemporaryFolderPath();
    static void prepareAdsFullScreen(const std::string& unitId);
    static void showAdsFullScreen();
    // name followed by ",value" for each value.
    static void umengEvent(const std::string& name, std::initializer_list<const char*> values);
    static void umengEvent0(const std::string& name);
    static void umengEvent1(const std::string& name, const std::string& value);
    static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                   const QVHostCallback& callback);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float value, int tag, const QVHostCallback& callback);
    static void talkingStopPlaying(bool flag);
    static void clearAllLocalNotifications();
    static void addLocalNotification(const std::string& text, float seconds, bool flag,
                                     const char* extra = nullptr);
    static bool isAdsReallyVisible();
    static void showForParentDialog(const std::string& appKey, const std::string& link);
    static bool isNetworkAvailable();
    static std::string getPlatformStoreName();
    static bool isMoreGameEnabled();
    static void setMoreGameDialogClickCallbackEnabled(bool enabled);
    static void setRateClickCallbackEnabled(bool enabled);
    static void setChartboostParentControlEnabled();
    // The ad's size in design points.
    static engine::Size getAdsSize(char code);
    static std::string getTanduChannel();
    static void showTanduCrossInterstitial();
    static void setTanduNativeAndroidVersion(int version);
    static bool isUseNewAndroidAdRule();

    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();

    // Device queries.
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosRetina() { return true; }
    static int getIOSDisplayScaleTimes() { return 1; }
    static float getDeviceOSVersion() { return 0.0f; }

    // Design coordinates to screen pixels and back.
    static int design2RuntimeX(float x, int alignment);
    static int design2RuntimeY(float y, int alignment);
    static int design2RuntimeW(float w);
    static int design2RuntimeH(float h);
    static float runtime2DesignW(float pixels);
    static float runtime2DesignH(float pixels);
    // A node's content size times its scale, mirrored or not.
    static engine::Size scaledSize(const engine::Node* node);

    // Files of a folder ending with suffix: the private data area directly, packed assets through
    // the host. Sort mode 1 sorts the whole list, 2 reverses it.
    static void getFolderFiles(const std::string& folder, std::vector<std::string>& out,
                               const std::string& suffix, int sortMode);

    // Back to the state of a fresh process (tests).
    static void resetRequestState();

    static bool s_adsDisabled;
    static std::string s_deviceType;
    static int s_isIPhone5;
    static int s_isLowPerformanceDevice;
};
