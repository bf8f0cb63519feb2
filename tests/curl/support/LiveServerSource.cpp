// The in-process vegstall-server of the server tests, compiled once more for the transport tests.
#include "server/support/LiveServer.cpp"  // NOLINT(bugprone-suspicious-include)
