// The window thread's side of an SSTP request that came over TCP.
#pragma once

#include <string>

// The program's name and version, as EXECUTE GetVersion tells them.
extern const char kProgramVersion[];

// Decides the answer to one whole, size-checked request (its bytes as received) and
// returns the response text to send back. Runs on the window thread, like every other
// request to the running ghost.
std::string AnswerSstpRequest(const std::string& bytes);
