#pragma once
// Handing work from a worker thread to the thread of the application object (the window
// thread).
#include <functional>

// Queues call to run in the window thread's event loop after the events already queued, or
// after delayMs milliseconds (a delay may only be asked for on the window thread). False,
// with call not run, when there is no application object.
bool PostToWindowThread(std::function<void()> call, int delayMs = 0);
