// How a host drives the library: the renderer's surface (first time: launch; later: restore
// after a lost GL context), one frame, touches, the device keys, pause and resume. The surface
// and frame entries mark the calling thread as the rendering thread; pause and resume must come
// on it too; touches and keys from any other thread are queued for the next frame. The JNI glue
// and the desktop runner both call these. Depends on the director and its scheduler.
#pragma once

#include <functional>

namespace host {

// The game's launch, run by the first renderer initialisation (the director has no view yet).
void setLaunchHook(std::function<void()> hook);
// Run after the director stops drawing when the app goes to the background, and after it draws
// again when the app comes back. Only once launched, and only for a real change: a resume
// without a pause before it (an app's first resume comes before its surface) does nothing.
void setBackgroundHook(std::function<void()> hook);
void setForegroundHook(std::function<void()> hook);

// The surface is ready, `width` x `height` pixels. The first call sets the director's frame and
// launches; any later call restores the GL resources (the context was lost and made again).
void rendererInit(int width, int height);
// One frame of the director's loop. Answers false once the game has ended (the host quits).
bool runFrame();
// The same frame with a fixed step instead of the clock's (the headless runner, so that a run
// plays the same at any speed).
bool runFrameWithStep(float seconds);
// Touches in host pixels (origin top left), one entry per pointer.
void touchesBegan(int count, const int* ids, const float* xs, const float* ys);
void touchesMoved(int count, const int* ids, const float* xs, const float* ys);
void touchesEnded(int count, const int* ids, const float* xs, const float* ys);
void touchesCancelled(int count, const int* ids, const float* xs, const float* ys);
void backKey();
void menuKey();
void pause();
void resume();

bool isLaunched();
// Tests: forgets the hooks and the launched and paused states.
void resetDriver();

}  // namespace host
