// Where the programs find the built assets when no folder is named: beside the program in a
// build tree (bin/../res), else where an install puts them (bin/../share/vorel-tamble/res, from
// the build's TAMBLE_INSTALL_RES_DIR).
#pragma once

#include <string>

std::string DefaultResourceFolder();
