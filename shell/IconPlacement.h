// Where the minimised dialog draws its icon.
#pragma once

// The offset that centres an icon of iconExtent pixels in clientExtent pixels, along one axis.
// The odd pixel goes to the left (top); the halving truncates toward zero, so a client
// smaller than the icon gives (-31 / 2 =) -15 for 0 and 32, never -16.
int CentredIconOffset(int clientExtent, int iconExtent);
