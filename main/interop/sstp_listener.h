// SSTP over TCP: a listener on the loopback address only, one request per connection.
// Sockets live on worker threads; each whole request is handed to the window thread,
// which decides the answer (AnswerSstpRequest), so the window never waits on a socket.
#pragma once

#include <cstdint>

// Starts listening on 127.0.0.1:port. A port outside 1-65535 means no listener; a port
// that cannot be had is traced and the program runs on without it (false).
bool StartSstpListener(int32_t port);
// Ends the workers (a request still being read is dropped) and closes the port.
void StopSstpListener();
