// What every run sets up before the first surface and takes down after the last frame: the asset
// root and writable folder, the desktop host (installed as the transport), the game's launch.
// Depends on the file utilities, the desktop host and the app's launch.
#pragma once

#include <string>

#include "desktop/options.h"

namespace host {
class DesktopHost;
}

namespace runner {

struct Session {
    host::DesktopHost* host = nullptr;  // owned by the transport
    std::string assets;                 // the asset folder in use
    std::string out;                    // the host's folder
    std::string shots;                  // the screenshot folder
};

// True when `folder` is a Glimora asset pack (it holds the title's layout); else false and `error`
// says which of the two it is not.
bool isAssetPack(const std::string& folder, std::string& error);

// False (and `error`) when the output folder cannot be made.
bool openSession(const Options& options, Session& session, std::string& error);
// Ends the game and tears its scenes down; call while the GL context is still there.
void finishGame();
// Stops the audio and puts the recording host back.
void closeSession();

}  // namespace runner
