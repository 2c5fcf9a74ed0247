#pragma once
// Places and sizes are kept in twips, 1440 to the inch, and converted with the screen's dots per inch.

int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
