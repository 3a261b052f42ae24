// The end of the session as it reaches the game from outside its window: on Linux the
// signals of a logout, a shutdown and Ctrl+C (SIGTERM, SIGHUP, SIGINT); on Windows the
// console's Ctrl+C, Ctrl+Break and close events, and the window's WM_ENDSESSION. The game
// saves for them as its close button does, without asking anything.
#pragma once

#include <functional>

struct SDL_Window;

// Starts noting the signals (Linux) or console events (Windows). SDL's own handlers, which
// would make a plain close request of them, are kept off by the application.
void CatchSessionEnd();
// True once for each signal or console event noted (the note is cleared): the main thread
// handles the end now.
bool TakeSessionEnd();
// The main thread has handled the end (the game has saved): a console close, which holds
// the process until then, lets it go.
void SessionEndHandled();

// Windows may end the process as soon as the window has answered WM_ENDSESSION, so endNow
// runs right there, on the main thread, even while a message box is open. Nothing happens
// elsewhere. StopWatchingWindow undoes it before the window is destroyed.
void WatchWindowSessionEnd(SDL_Window* window, std::function<void()> endNow);
void StopWatchingWindow(SDL_Window* window);
