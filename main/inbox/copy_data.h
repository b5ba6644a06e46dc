// Texts other programs send the main window: SSTP SEND and NOTIFY requests, and the
// messages of the communicate, script and input boxes.
#pragma once

#include <cstdint>
#include <string>

// Hands one message text (exactly the bytes sent, no terminator added or stripped) to
// its handler; texts of no known form are ignored.
void HandleCopyDataText(const std::string& text);

// Answers an SSTP request that names a window in its "HWnd" header with the fixed
// "SSTP/1.1 200 OK" reply; a request without one gets nothing.
void SendSstpReply(const std::string& request);

// The thin layer: sends the 19-byte reply to the window with that number, giving up
// after 1000 ms or when it hangs.
void SendSstpReplyTo(int32_t windowNumber);
