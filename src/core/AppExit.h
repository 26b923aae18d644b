#pragma once

namespace tess {

// The one way the program ends: the shared connection is closed, then the event loop is
// left with `code` (also when it has not started yet: the request waits for it). Tests
// switch to recording, so that ending the program is a call they can see.
namespace AppExit {

void exit(int code = 0);

// The test seam.
void startRecording();
void stopRecording();
// How many times exit() was called since recording started, and the last code.
int calls();
int lastCode();

} // namespace AppExit
} // namespace tess
