// QVUtils: every request the game makes of the host (ads, ratings, cross-promotion, messages,
// e-mail, photo upload, device queries...), the start of the bridge with its first-run marks, the
// interstitial counter and the conversion of design coordinates to screen pixels.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>

#include "framework/core/QVActionType.h"
#include "framework/core/QVStore.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "framework/core/qv_store_keys.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/node.h"

namespace {

// The maker's album page, opened by openBramblet without a link.
constexpr const char* kMakerAlbumPageLink = "https://glimora.example/apps";
constexpr const char* kStartFirst = "please call QVUtils::start(xxx, xxx).";
// Handed to canClick by showChartboostOnPlayButton as the shortest gap, in milliseconds, between
// two play presses that may lead to an interstitial.
constexpr int64_t kPlayClickIntervalMs = 3000;

// Set by start() and tested by requireStarted; it goes back to false only through
// resetRequestState.
bool s_started = false;
// Counts the calls of the counted showChartboost since the last interstitial it showed. App start,
// resume and the play button share this one counter.
int s_chartboostCounter = 0;
// -1 means the device type has not been looked at yet; after that 0 or 1 holds the verdict.
int s_isIosLowPerformanceDevice = -1;
// Empty means no answer yet, here and in s_tanduChannel, so an empty answer from the host is not
// remembered and the next call asks again.
std::string s_platformStoreName;
std::string s_tanduChannel;

const char* flag(bool value) {
    return value ? "1" : "0";
}
std::string orEmpty(const char* text) {
    return text ? text : "";
}

// The attribute lets the compiler check the arguments against the pattern. It sits on a
// declaration of its own because GCC does not accept it in this place on a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, taken before the
    // first vsnprintf.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out;
    // Zero is an empty result and a negative length an encoding error; both return an empty
    // string.
    if (length > 0) {
        out.resize(static_cast<size_t>(length));
        // vsnprintf counts the closing null in its limit, hence the + 1. That null lands on the
        // string's own terminator, so the length stays as measured.
        std::vsnprintf(&out[0], out.size() + 1, pattern, again);
    }
    va_end(again);
    return out;
}

// The banner and the cross-promotion data need the bridge started; asking before that is a
// programming error that ends the game.
bool requireStarted(const char* function) {
    // A false result means the caller must return at once: end() comes back here, and the request
    // would otherwise still go out.
    if (s_started) return true;
    QV_LOG(function, kStartFirst);
    engine::Director::shared().end();
    return false;
}

// Scales a design coordinate and adds the viewport's margin none, once or twice, depending on the
// edge it is anchored to. With value 100, scale 0.5 and origin 20, left-bottom gives 50, the
// default 70 and right-top 90. With equal margins on both sides, twice the origin reaches the far
// screen edge. The cast cuts the fraction off towards zero.
int toRuntime(float value, float scale, float origin, int alignment) {
    switch (alignment) {
        case QVAlignmentLeftBottom:
            return static_cast<int>(value * scale);
        case QVAlignmentRightTop:
            return static_cast<int>(value * scale + 2 * origin);
        default:
            return static_cast<int>(value * scale + origin);
    }
}

}  // namespace

bool QVUtils::s_adsDisabled = false;
std::string QVUtils::s_deviceType;
// -2 marks a question not yet asked, here and in s_isLowPerformanceDevice; 0 and 1 are the
// remembered answers.
int QVUtils::s_isIPhone5 = -2;
int QVUtils::s_isLowPerformanceDevice = -2;

// Puts all request state back to its values before start(), so the host is asked afresh for device
// type, store name and channel. A new cached answer must be cleared here too, or it outlives the
// reset. The stored first-run marks are not touched.
void QVUtils::resetRequestState() {
    s_started = false;
    s_adsDisabled = false;
    s_chartboostCounter = 0;
    s_deviceType.clear();
    s_isIPhone5 = -2;
    s_isLowPerformanceDevice = -2;
    s_isIosLowPerformanceDevice = -1;
    s_platformStoreName.clear();
    s_tanduChannel.clear();
}

// ---- start and first-run marks -----------------------------------------------------------------------

void QVUtils::start() {
    s_started = true;
    connectHost();
    // Two marks are needed so that the first run stays recognisable after start() has run. The
    // first start clears only _firstRun2, leaving _firstRun at its default of true; the second
    // finds _firstRun2 false and clears _firstRun. Each call counts as a run, so start() belongs
    // once in a launch.
    if (QVStore::getBool(kQVKeyFirstRun2, true)) {
        QVStore::setBool(kQVKeyFirstRun2, false);
    } else {
        QVStore::setBool(kQVKeyFirstRun, false);
    }
    QVStore::flush();
}

// Meaningful only after start(): in the second run the mark is still true until start() clears it.
bool QVUtils::isFirstRunAfterInstall() {
    return QVStore::getBool(kQVKeyFirstRun, true);
}

// ---- pages, mail, messages, photos ---------------------------------------------------------------------

void QVUtils::openURL(const std::string& link) {
    callaction_void(QVActionTypeOpenURL, link);
}

// Only a null link falls back to the album page; an empty string is passed on as it is.
void QVUtils::openBramblet(const char* link) {
    openURL(link ? link : kMakerAlbumPageLink);
}

// Removes every '|' from a text, since that sign separates the fields of a request and a stray one
// would shift those after it: "a|b" becomes "ab".
std::string QVUtils::requestField(const std::string& text) {
    std::string field = text;
    field.erase(std::remove(field.begin(), field.end(), '|'), field.end());
    return field;
}

void QVUtils::sendEMail(const char* to, const char* subject, const char* body, const char* attachment) {
    // Null arguments become empty fields, so the request has four fields whatever is left out, and
    // each keeps its place.
    callaction_void(QVActionTypeSendEMail, requestField(orEmpty(to)) + "|" + requestField(orEmpty(subject)) +
                                               "|" + requestField(orEmpty(body)) + "|" +
                                               requestField(orEmpty(attachment)));
}

void QVUtils::showMessageYesNo(const std::string& text, int tag, const QVHostCallback& callback) {
    callaction_void_callback(QVActionTypeShowMessageYesNo, tag, text, callback);
}

void QVUtils::showMessage(const std::string& text) {
    // Tag -1 and an empty callback go out because no answer is expected, unlike showMessageYesNo.
    callaction_void_callback(QVActionTypeShowMessage, -1, text, QVHostCallback());
}

void QVUtils::facebookUploadPhoto(const std::string& path, const char* message, const char* applicationId) {
    // The application id leads and the message comes last, which differs from the order of the
    // parameters.
    callaction_void(QVActionTypeFacebookUploadPhoto,
                    orEmpty(applicationId) + "|" + path + "|" + orEmpty(message));
}

void QVUtils::showARCamera(int tag, const std::string& path, bool f1, bool f2, bool f3, bool f4,
                           const QVHostCallback& callback, bool f5, const char* extra) {
    std::string text = path;
    // The five flags follow the path in number order, although f5 comes after the callback in the
    // parameters. Path "p" with f1 and f4 set and no extra gives "p|1|0|0|1|0|"; the last field is
    // present even when empty.
    for (bool f : {f1, f2, f3, f4, f5}) text += std::string("|") + flag(f);
    text += "|" + orEmpty(extra);
    callaction_void_callback(QVActionTypeShowARCamera, tag, text, callback);
}

void QVUtils::showAwardDialog(const std::string& a, const std::string& b) {
    callaction_void(QVActionTypeShowAwardDialog, a + "|" + b);
}

// ---- banner and full-screen ads --------------------------------------------------------------------------

void QVUtils::showAds(const std::string& unitId, char positionCode, int x, int y, int width, int height,
                      int alignment, const engine::Size& size) {
    // This comes before the test for disabled ads, so a call made too early ends the game even
    // when no banner would be shown.
    if (!requireStarted("showAds")) return;
    if (s_adsDisabled) return;
    // Negative positions reach the host unconverted, as do widths and heights of zero or less;
    // scaling and margins apply only to real coordinates.
    if (x >= 0) x = design2RuntimeX(static_cast<float>(x), alignment);
    if (y >= 0) y = design2RuntimeY(static_cast<float>(y), alignment);
    if (width > 0) width = design2RuntimeW(static_cast<float>(width));
    if (height > 0) height = design2RuntimeH(static_cast<float>(height));
    // The size loses its fraction before scaling and again after it: a width of 320.9 at scale 1.5
    // is sent as 480, not 481.
    int sizeW = design2RuntimeW(static_cast<float>(static_cast<int>(size.width)));
    int sizeH = design2RuntimeH(static_cast<float>(static_cast<int>(size.height)));
    callaction_void(QVActionTypeShowAds, format("%c,%d,%d,%d,%d,%s,%d,%d", positionCode, x, y, width, height,
                                                unitId.c_str(), sizeW, sizeH));
}

// Sent even while ads are disabled, so a banner already on screen can still be taken down.
void QVUtils::hideAds() {
    callaction_void(QVActionTypeHideAds, "");
}

void QVUtils::prepareAdsFullScreen(const std::string& unitId) {
    if (s_adsDisabled) return;
    callaction_void(QVActionTypePrepareAdsFullScreen, unitId);
}

void QVUtils::showAdsFullScreen() {
    if (s_adsDisabled) return;
    callaction_void(QVActionTypeShowAdsFullScreen, "");
}

// Only the exact answer "Y" counts as visible; an empty or different answer is false.
bool QVUtils::isAdsVisible() {
    return callaction_retstr(QVActionTypeIsAdsVisible, "") == "Y";
}

bool QVUtils::isAdsReallyVisible() {
    return callaction_retstr(QVActionTypeIsAdsReallyVisible, "") == "Y";
}

engine::Size QVUtils::getAdsSize(char code) {
    // Both start at zero so that they hold a defined value whatever the parsing finds. The host
    // answers in pixels, so 640 at a horizontal scale of 2 comes back as a design width of 320.
    float w = 0, h = 0;
    parsePositionCString(callaction_retstr(QVActionTypeGetAdsSize, std::string(1, code)), w, h);
    return engine::Size(runtime2DesignW(w), runtime2DesignH(h));
}

// Only sets the flag that showAds, prepareAdsFullScreen and showAdsFullScreen test. It hides
// nothing already shown, and the interstitials of showChartboost do not look at it.
void QVUtils::setAdsDisabled(bool disabled) {
    s_adsDisabled = disabled;
}

bool QVUtils::isAdsDisabled() {
    return s_adsDisabled;
}

// ---- interstitials
// -----------------------------------------------------------------------------------------

void QVUtils::showChartboost(int location) {
    // Sends the request straight away and leaves the counter alone; the overload below decides
    // when to call it.
    callaction_void(QVActionTypeShowChartboost, std::to_string(location));
}

void QVUtils::showChartboost(int every, bool force, bool forceAgain, int location) {
    ++s_chartboostCounter;
    // With every at 3, two calls only count and the third shows the interstitial; a forced one
    // also restarts the count. The test is for equality on a shared counter, so callers should
    // agree on one value of every. With zero or less, only the two force flags can show anything.
    if (s_chartboostCounter == every || force || forceAgain) {
        showChartboost(location);
        s_chartboostCounter = 0;
    }
}

void QVUtils::showChartboostOnAppStartup(bool skip, bool force, bool forceAgain, int every) {
    // A skipped startup is not counted towards the next interstitial either.
    if (!skip) showChartboost(every, force, forceAgain, QVChartboostLocationStartup);
}

void QVUtils::showChartboostOnAppResume(bool force, bool forceAgain, int every) {
    showChartboost(every, force, forceAgain, QVChartboostLocationResume);
}

void QVUtils::showChartboostOnPlayButton(bool, bool force, bool forceAgain, int every) {
    // Tested before anything else, so a refused press neither counts nor uses up the first-play
    // mark.
    if (!canClick("playClick", kPlayClickIntervalMs)) return;
    if (!QVStore::getBool(kQVKeyIsFirstPlay, true)) {
        showChartboost(every, force, forceAgain, QVChartboostLocationStartup);
        return;
    }
    // The very first play press shows no interstitial, even when forced, and does not count. The
    // flush stores that at once, so the exemption is not granted again after a restart.
    QVStore::setBool(kQVKeyIsFirstPlay, false);
    QVStore::flush();
}

void QVUtils::showTanduCrossInterstitial() {
    callaction_void(QVActionTypeShowTanduCrossInterstitial, "");
}

void QVUtils::setChartboostParentControlEnabled() {
    callaction_void(QVActionTypeSetChartboostParentControlEnabled, "");
}

// ---- cross-promotion and rating
// ------------------------------------------------------------------------------

void QVUtils::showMoreGameButton(int x, int y, int width, int height, const std::string& appKey,
                                 const std::string& link, int alignment, char code) {
    if (x >= 0) x = design2RuntimeX(static_cast<float>(x), alignment);
    if (y >= 0) y = design2RuntimeY(static_cast<float>(y), alignment);
    // Unlike in showAds, sizes are converted whatever their sign; only negative positions are
    // passed through.
    width = design2RuntimeW(static_cast<float>(width));
    height = design2RuntimeH(static_cast<float>(height));
    callaction_void(QVActionTypeShowMoreGameButton,
                    format("%d,%d,%d,%d,%c", x, y, width, height, code) + "," + appKey + "," + link);
}

void QVUtils::hideMoreGameButton() {
    callaction_void(QVActionTypeHideMoreGameButton, "");
}

void QVUtils::updateMoreGameData(const std::string& folder, bool enabled, const std::string& appKey) {
    if (!requireStarted("updateMoreGameData")) return;
    callaction_void(QVActionTypeUpdateMoreGameData, folder + "," + flag(enabled) + "," + appKey);
}

void QVUtils::setMoreGameFolder(const std::string& folder) {
    callaction_void(QVActionTypeSetMoreGameFolder, folder);
}

// The fields are joined by a comma here but by '|' in showForParentDialog, so the two requests are
// not interchangeable.
void QVUtils::showMoreGameDialog(const std::string& appKey, const std::string& link) {
    callaction_void(QVActionTypeShowMoreGameDialog, appKey + "," + link);
}

void QVUtils::showForParentDialog(const std::string& appKey, const std::string& link) {
    callaction_void(QVActionTypeShowForParentDialog, appKey + "|" + link);
}

bool QVUtils::isMoreGameEnabled() {
    // Everything except "0" means enabled, an empty answer included, the reverse of the queries
    // that insist on "Y".
    return callaction_retstr(QVActionTypeIsMoreGameEnabled, "") != "0";
}

void QVUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) {
    callaction_void(QVActionTypeSetMoreGameDialogClickCallbackEnabled, flag(enabled));
}

void QVUtils::setRateClickCallbackEnabled(bool enabled) {
    callaction_void(QVActionTypeSetRateClickCallbackEnabled, flag(enabled));
}

void QVUtils::callRating(bool now, const char* title, const std::string& message, const std::string& link,
                         bool enabled) {
    // Both rating requests carry the same four fields and differ only in the action: now prompts
    // at once, otherwise it is the startup check. A null title becomes an empty first field.
    callaction_void(now ? QVActionTypePromptForRating : QVActionTypeCheckRatingOnStartup,
                    orEmpty(title) + "," + message + "," + link + "," + flag(enabled));
}

void QVUtils::checkRatingOnStartup(const char* title, const std::string& message, const std::string& link,
                                   bool enabled) {
    callRating(false, title, message, link, enabled);
}

void QVUtils::promptForRating(const char* title, const std::string& message, const std::string& link,
                              bool enabled) {
    callRating(true, title, message, link, enabled);
}

// ---- analytics, voice recording, local notifications
// ---------------------------------------------------------

void QVUtils::umengEvent(const std::string& name, std::initializer_list<const char*> values) {
    // Builds the name followed by its values, separated by commas: "level" with "3", null, "x"
    // gives "level,3".
    std::string text = name;
    for (const char* value : values) {
        if (!value) break;  // the list ends at its first null
        text += ",";
        text += value;
    }
    callaction_void(QVActionTypeUmengEvent, text);
}

void QVUtils::umengEvent0(const std::string& name) {
    umengEvent(name, {});
}

void QVUtils::umengEvent1(const std::string& name, const std::string& value) {
    // The pointer into value stays valid for the whole call, and umengEvent copies the text before
    // returning.
    umengEvent(name, {value.c_str()});
}

void QVUtils::talkingStartRecord(float a, float b, float c, bool enabled, float d, int tag,
                                 const QVHostCallback& callback) {
    // The floats are written with six decimals, so 0.5 goes out as 0.500000, and the flag as a
    // single 1 or 0 in fourth place.
    callaction_void_callback(QVActionTypeTalkingStartRecord, tag,
                             format("%f,%f,%f,%c,%f", a, b, c, enabled ? '1' : '0', d), callback);
}

void QVUtils::talkingStopRecord() {
    callaction_void(QVActionTypeTalkingStopRecord, "");
}

void QVUtils::talkingStartPlayLast(float value, int tag, const QVHostCallback& callback) {
    callaction_void_callback(QVActionTypeTalkingStartPlayLast, tag, format("%f", value), callback);
}

void QVUtils::talkingStopPlaying(bool enabled) {
    callaction_void(QVActionTypeTalkingStopPlaying, flag(enabled));
}

void QVUtils::clearAllLocalNotifications() {
    callaction_void(QVActionTypeClearAllLocalNotifications, "");
}

void QVUtils::addLocalNotification(const std::string& text, float seconds, bool enabled, const char* extra) {
    // The delay is also sent with six decimals: 60 becomes 60.000000. A null extra leaves an empty
    // last field.
    callaction_void(QVActionTypeAddLocalNotification,
                    text + "|" + format("%f", seconds) + "|" + flag(enabled) + "|" + orEmpty(extra));
}

// ---- queries
// ----------------------------------------------------------------------------------------------------

bool QVUtils::backPressed() {
    // Only the first character matters, so an answer that has more text after the "1" also counts
    // as pressed.
    return startWith(callaction_retstr(QVActionTypeBackPressed, ""), "1");
}

std::string QVUtils::getTemporaryFolderPath() {
    return callaction_retstr(QVActionTypeGetTemporaryFolder, "");
}

bool QVUtils::isNetworkAvailable() {
    return callaction_retstr(QVActionTypeIsNetworkAvailable, "") == "Y";
}

std::string QVUtils::getPlatformStoreName() {
    // The host is asked until it gives a name, which then stays until resetRequestState;
    // getTanduChannel works the same way.
    if (s_platformStoreName.empty())
        s_platformStoreName = callaction_retstr(QVActionTypeGetPlatformStoreName, "");
    return s_platformStoreName;
}

std::string QVUtils::getTanduChannel() {
    if (s_tanduChannel.empty()) s_tanduChannel = callaction_retstr(QVActionTypeGetTanduChannel, "");
    return s_tanduChannel;
}

void QVUtils::setTanduNativeAndroidVersion(int version) {
    // Not flushed here: the mark rides along with the next flushed write.
    if (callaction_retstr(QVActionTypeSetTanduNativeAndroidVersion, std::to_string(version)) == "Y") {
        // Any answer but "Y" leaves the stored mark as it was, so a mark once set is not withdrawn
        // here.
        QVStore::setInt(kQVKeyNewTanduAndroidNativeVersion, 1);
    }
}

// Reads the store rather than the host, so a mark kept from an earlier run is enough; without one
// the answer is false.
bool QVUtils::isUseNewAndroidAdRule() {
    return QVStore::getInt(kQVKeyNewTanduAndroidNativeVersion, 0) == 1;
}

std::string QVUtils::getDeviceType() {
    // The device checks below all build on this one cached text.
    if (s_deviceType.empty()) s_deviceType = callaction_retstr(QVActionTypeGetDeviceType, "");
    return s_deviceType;
}

bool QVUtils::isIPhone5() {
    // The verdict is fixed at the first call and kept until resetRequestState, even if the device
    // type was empty then.
    if (s_isIPhone5 == -2) s_isIPhone5 = getDeviceType() == "iPhone5" ? 1 : 0;
    return s_isIPhone5 == 1;
}

bool QVUtils::isSmallScreen() {
    // Matches by prefix, so "iPhone5" counts as small too, while iPad and Android types do not.
    return startWith(getDeviceType(), "iPhone");
}

bool QVUtils::isLowPerformanceDevice() {
    if (s_isLowPerformanceDevice == -2) {
        std::string type = getDeviceType();
        // "iPhone" must match exactly but "Android" only as a prefix: "iPhone5" is not
        // low-performance, whereas every type beginning with "Android" is.
        s_isLowPerformanceDevice = type == "iPhone" || startWith(type, "Android") ? 1 : 0;
    }
    return s_isLowPerformanceDevice == 1;
}

bool QVUtils::isIosLowPerformanceDevice() {
    if (s_isIosLowPerformanceDevice == -1) {
        std::string type = getDeviceType();
        // Both names must match exactly, so Android devices are never low-performance here, unlike
        // in isLowPerformanceDevice.
        s_isIosLowPerformanceDevice = type == "iPad1" || type == "iPhone" ? 1 : 0;
    }
    return s_isIosLowPerformanceDevice == 1;
}

// ---- design coordinates and screen pixels
// ---------------------------------------------------------------------

int QVUtils::design2RuntimeX(float x, int alignment) {
    engine::Director& director = engine::Director::shared();
    // Each axis has its own scale and margin, so X and Y conversions must not be swapped.
    return toRuntime(x, director.scaleX(), director.viewport().origin.x, alignment);
}

int QVUtils::design2RuntimeY(float y, int alignment) {
    engine::Director& director = engine::Director::shared();
    return toRuntime(y, director.scaleY(), director.viewport().origin.y, alignment);
}

int QVUtils::design2RuntimeW(float w) {
    // Sizes are only scaled; the viewport's margin shifts positions and has no place in a width or
    // height.
    return static_cast<int>(w * engine::Director::shared().scaleX());
}

int QVUtils::design2RuntimeH(float h) {
    return static_cast<int>(h * engine::Director::shared().scaleY());
}

float QVUtils::runtime2DesignW(float pixels) {
    // The way back keeps the fraction, so a width cut to whole pixels by design2RuntimeW may
    // return slightly smaller. The scale must not be zero.
    return pixels / engine::Director::shared().scaleX();
}

float QVUtils::runtime2DesignH(float pixels) {
    return pixels / engine::Director::shared().scaleY();
}

engine::Size QVUtils::scaledSize(const engine::Node* node) {
    return engine::Size(node->contentSize().width * std::fabs(node->scaleX()),
                        node->contentSize().height * std::fabs(node->scaleY()));
}

// ---- folder listing
// ----------------------------------------------------------------------------------------------

void QVUtils::getFolderFiles(const std::string& folder, std::vector<std::string>& out,
                             const std::string& suffix, int sortMode) {
    // Folders under this prefix are read directly from the file system; any other folder is taken
    // as an asset folder, which the host lists.
    if (startWith(folder, "/data/data/")) {
        // A folder that cannot be opened adds nothing and reports no error; the ordering at the
        // end still runs.
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                // Leaves out hidden files and also the "." and ".." entries that readdir returns.
                if (name.empty() || name[0] == '.') continue;
                std::string path = folder + "/" + name;
                struct stat info {};
                // Subfolders are skipped, not descended into. An entry whose stat fails is not
                // known to be a folder and stays in the running.
                if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
                if (!endWith(name, suffix)) continue;
                out.push_back(path);
            }
            closedir(dir);
        }
    } else {
        std::string answer = callaction_retstr(QVActionTypeListAssetFolder, folder + "|" + suffix);
        size_t begin = 0;
        // Every name must be closed by a '|': "a.png||b.png|" yields two files, the empty piece is
        // dropped, and text after the last bar is ignored. The suffix is left to the host and not
        // checked again here.
        for (size_t bar = answer.find('|'); bar != std::string::npos; bar = answer.find('|', begin)) {
            if (bar > begin) out.push_back(folder + "/" + answer.substr(begin, bar - begin));
            begin = bar + 1;
        }
    }
    // Both modes work on the whole of out, including whatever the caller had in it before.
    if (sortMode == 1) {
        std::sort(out.begin(), out.end());
    } else if (sortMode == 2) {
        // Mode 2 turns the found order round without sorting, so it is not a descending sort.
        // Other values keep the order as found.
        std::reverse(out.begin(), out.end());
    }
}
