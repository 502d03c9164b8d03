// Any file contents, read with every operation in an order the input chooses.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/log.h"
#include "save/data_file.h"

// The input serves twice: whole as the file's contents, and from its second byte on as the list of
// reads to make.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    static const std::string path = "/tmp/tamble-fuzz-" + std::to_string(getpid()) + ".bin";
    pf::SetLogQuiet(true);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    DataFileCtrl file;
    // Testing size first keeps an empty input from reading data[0]; it takes the plain Open.
    if (!(size && (data[0] & 1) ? file.OpenReverseEndian(path.c_str()) : file.Open(path.c_str())))
        return 0;
    unsigned char buffer[64];
    for (size_t i = 1; i < size; ++i) {
        switch (data[i] % 7) {
            case 0:
                file.ReadByte();
                break;
            case 1:
                file.ReadShort();
                break;
            case 2:
                file.ReadInt();
                break;
            case 3:
                file.ReadShort_Reverse();
                break;
            case 4:
                file.ReadInt_Reverse();
                break;
            case 5:
                // The length is at most 63, so it fits the buffer: byte 68 lands here (68 % 7 = 5)
                // and asks for 4.
                file.Read(buffer, data[i] % 64);
                break;
            default:
                file.ReadChar();
                break;
        }
    }
    file.Close();
    return 0;
}
