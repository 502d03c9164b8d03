// CFileManager (g_FileManager): the local save file in the writable folder.
#pragma once

class CFileManager {
public:
    CFileManager() = default;
    // Reads the save file; 0 when there is none yet.
    int LoadData();
};
