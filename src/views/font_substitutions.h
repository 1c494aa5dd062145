#pragma once

// Installs the substitutions for the font families the window names and that the desktop may
// lack. The display families ("Lemondrop", "Impact") are heavy by nature: the pages draw them
// bold, so that their substitutes look alike.
void installFontSubstitutions();
