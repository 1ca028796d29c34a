/*
 * Sets up what a run needs around the game and takes it down again. openSession settles the
 * output, shots and asset paths, points the shared file lookup at the assets and the writable
 * folder, installs the desktop host, and installs the launch last, once files and host are in
 * place. closeSession ends the game first, then audio, then the host. openSession does not call
 * isAssetPack: it merely logs a missing asset folder and goes on.
 */
#include "desktop/session.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/launch.h"
#include "desktop/tour.h"
#include "platform/audio/audio_engine.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/file_utils_zip.h"
#include "platform/host/desktop_host.h"
#include "platform/host/transport.h"

#ifndef GLIMORA_DEFAULT_ASSETS
// Used when no assets option is given; a relative path is resolved against the working directory
// in openSession.
#define GLIMORA_DEFAULT_ASSETS "assets"
#endif

namespace runner {

namespace fs = std::filesystem;

namespace {
// Every pack has the title's wide layout: the game cannot get past its splash without it.
constexpr const char* kPackMarker = "Json/welcome_android_googleplay.json";
}  // namespace

// Takes a zip file or a folder and looks for the marker in either. `error` is set only on false; a
// path that cannot be examined is reported as not being a folder.
bool isAssetPack(const std::string& folder, std::string& error) {
    std::error_code fail;
    if (fs::is_regular_file(folder, fail)) {
        // A zipped pack, as a phone's package holds it.
        std::unique_ptr<engine::ZipArchive> archive = engine::ZipArchive::open(folder);
        if (archive && archive->contains(kPackMarker)) return true;
        error = "--assets: " + folder + " is not a zipped Glimora asset pack (it has no " + kPackMarker + ")";
        return false;
    }
    if (!fs::is_directory(folder, fail)) {
        error = "--assets: " + folder + " is not a folder";
        return false;
    }
    if (!fs::is_regular_file(fs::path(folder) / kPackMarker, fail)) {
        error = "--assets: " + folder + " is not a Glimora asset pack (it has no " + kPackMarker +
                "; the build makes one in build/<config>/assets)";
        return false;
    }
    return true;
}

// On false, `error` says why, but folders already made and session fields already filled stay as
// they are.
bool openSession(const Options& options, Session& session, std::string& error) {
    std::error_code fail;
    fs::create_directories(options.out, fail);
    if (fail) {
        error = "cannot make " + options.out + ": " + fail.message();
        return false;
    }
    // Made absolute so that later changes of the working directory do not move it. A shots folder
    // given in the options is kept as written.
    session.out = fs::absolute(options.out, fail).lexically_normal().string();
    session.shots = options.shots.empty() ? session.out + "/shots" : options.shots;
    session.assets = options.assets.empty() ? GLIMORA_DEFAULT_ASSETS : options.assets;
    const bool zipped = fs::is_regular_file(session.assets, fail);
    if (!zipped && !fs::is_directory(session.assets, fail))
        ENGINE_LOG("runner: no asset folder at %s: the game will miss its files", session.assets.c_str());
    session.assets = fs::absolute(session.assets, fail).lexically_normal().string();

    engine::FileUtils& files = engine::FileUtils::shared();
    files.setAssetRoot(session.assets);
    if (zipped && !files.setAssetArchive(session.assets, "")) {
        error = "--assets: cannot read the zipped pack " + session.assets;
        return false;
    }
    std::string writable = session.out + "/writable/";
    if (options.tour) {
        // The tour starts from a new player's store, and leaves the player's own alone.
        writable = session.out + "/" + kTourStoreFolder + "/";
        // Deletes the store of an earlier tour in this output folder, so nothing worth keeping may
        // live under that name.
        fs::remove_all(writable, fail);
        fs::create_directories(writable, fail);
        if (fail) {
            error = "cannot make " + writable + ": " + fail.message();
            return false;
        }
    }
    files.setWritableFolder(writable);

    auto desktop = std::make_unique<host::DesktopHost>(session.out);
    desktop->setYesNoAnswer(options.yesNo == 'Y');
    desktop->setAssetRoot(session.assets);
    // The host gets an archive object of its own, opened separately from the one behind the file
    // lookup.
    if (zipped) desktop->setAssetArchive(engine::ZipArchive::open(session.assets));
    for (const auto& [action, text] : options.hostAnswers) desktop->setTextAnswer(action, text);
    // Taken before the move below, which empties `desktop`. The session only borrows the host, so
    // do not use this pointer after closeSession.
    session.host = desktop.get();
    host::Transport::install(std::move(desktop));

    app::installLaunch();
    return true;
}

// The order matters: end, then one frame to carry it out, then the drain, which lets go of what is
// still waiting in the release pool.
void finishGame() {
    engine::Director& director = engine::Director::shared();
    director.end();
    director.drawFrame(0);  // tears the scenes down
    engine::ReleasePool::shared().drain();
}

// The scenes go first, while audio and the host still exist for whatever they do on the way out.
void closeSession() {
    finishGame();
    audio::Engine::shared().shutdown();
    host::Transport::reset();
}

}  // namespace runner
