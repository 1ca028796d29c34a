// The game's launch as every host starts it: the first renderer initialisation sets up the GL
// renderer and launches GameApp; pause and resume reach its background and foreground hooks.
// A host that draws (the desktop runner) calls installLaunch() once before its first surface; a
// Java host gets the same when it loads the library. Depends on GameApp and the GL renderer.
#pragma once

#include <string>

namespace app {

// Where the game writes and reads, as the host gives it before the first surface: the folder for
// the player's files (a phone app's own files folder), and the assets as a folder or as a zip
// archive (a phone app's package, the pack under its "assets/"). An empty one keeps the current
// setting. False, with a log line, when the assets cannot be opened; the folders are then kept.
bool useHostFolders(const std::string& writableFolder, const std::string& assetLocation);

// Plugs the game into the host's driving entries; the GL renderer is installed at launch.
void installLaunch();
// Shows scene `number` through the router, as a scene's button does (its 0.5 s fade included).
void gotoScene(int number);
// The show stage's backdrop for its next entry (0 a random one), as the backdrop dialog sets it.
void chooseShowBackdrop(int backdrop);

}  // namespace app
