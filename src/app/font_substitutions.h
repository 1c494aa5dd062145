#pragma once

// Installs the stand-ins for the faces the window names and that the desktop may lack. The
// display faces ("Lemondrop", "Impact") are heavy by nature: the pages draw them bold, so that
// their stand-ins look alike.
void installFontSubstitutions();
