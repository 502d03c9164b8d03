#include "save/file_manager.h"

int CFileManager::LoadData() {
    return 0;
}
