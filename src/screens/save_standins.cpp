/*
 * Finds the main menu window by its class name; a weak definition, replaced by any strong one
 * linked in.
 */
#include "screens/save_standins.h"

#define VELKOR_STANDIN __attribute__((weak))

using namespace plat;

VELKOR_STANDIN HWND GetMainDlg() {
    return FindWindow("MainDlg", nullptr);
}
