// The last thing done when the connection to the X server is lost (the
// user logged out, the server ended): the program cannot draw any more, but
// it can still keep what the user made before it ends.
#pragma once
#include <functional>

// Called with the display gone; returns whether what had to be kept was
// kept. The program then ends at once, with status 0 when it was, 1 when
// not. Nothing is done where the program was built without X.
void onDisplayLost(std::function<bool()> lastWords);
// Forgets it (the program is ending by itself).
void clearDisplayLost();
