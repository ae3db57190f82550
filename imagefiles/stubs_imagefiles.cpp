// TEMPORARY stubs, replaced by the image slots and the PNG writer.
#include "imagefiles/png_writer.h"
#include "imagefiles/slots.h"
int writePNG(const std::string&, unsigned char**, int, int, int, int) { return -1; }
std::string slotFileName(int, bool) { return ""; }
void saveSlot(Application&) {}
void loadSlot(Application&) {}
