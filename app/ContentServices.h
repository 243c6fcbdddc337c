#pragma once
// The content server of a game run. Unless the setting "contentServer.baseUrl" names a running
// one, the game starts the content server stand-in inside its own process, on a free loopback
// port, serving the demo content (engine::ContentDir()); downloads then go over real HTTP all
// the same. The embedded server's access code is "contentServer.accessCode" when set, else a
// random code for the run, shared with the game's own requests and never logged.

#include "engine/base/Result.h"

namespace services::content {
class ContentHandler;
}

namespace tickle {

engine::Result<void> SetUpContentServer();
// Stops the embedded server, if one runs, and forgets the settings it made.
void TearDownContentServer();
// The embedded server's protocol (its fault switch, for tests); null when none runs.
services::content::ContentHandler* EmbeddedContentHandler();

}  // namespace tickle
