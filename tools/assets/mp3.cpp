/*
 * Encodes 16-bit samples to MP3 in memory through one LAME encoder that lives for a single call.
 * The settings must be in place before lame_init_params, the samples then go through in chunks,
 * and the flush has to come before the Info tag is fetched, because the tag describes the finished
 * stream.
 */
#include "mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

namespace assets {

std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, int channels, int sampleRate,
                               int kbps) {
    std::vector<uint8_t> out;
    lame_global_flags* gf = lame_init();
    if (!gf) return out;
    lame_set_num_channels(gf, channels);
    lame_set_in_samplerate(gf, sampleRate);
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf, kbps);
    lame_set_VBR(gf, vbr_off);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return out;
    }
    // A frame is one sample per channel: 20000 stereo values make 10000 frames, sent as chunks of
    // 8192 and 1808.
    const int frames = static_cast<int>(pcm.size() / channels);
    const int chunk = 8192;
    // This is LAME's worst-case output for one chunk, 1.25 * 8192 + 7200 = 17440 bytes.
    std::vector<unsigned char> buf(static_cast<size_t>(1.25 * chunk + 7200));
    std::vector<int16_t> mono;
    for (int start = 0; start < frames; start += chunk) {
        const int n = std::min(chunk, frames - start);
        int written;
        if (channels == 2) {
            written = lame_encode_buffer_interleaved(gf, const_cast<short*>(pcm.data() + 2 * start),
                                                     n, buf.data(), static_cast<int>(buf.size()));
        } else {
            // Mono input is passed as both left and right.
            written = lame_encode_buffer(gf, pcm.data() + start, pcm.data() + start, n, buf.data(),
                                         static_cast<int>(buf.size()));
        }
        if (written < 0) {
            lame_close(gf);
            return {};
        }
        out.insert(out.end(), buf.begin(), buf.begin() + written);
    }
    const int tail = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (tail > 0) out.insert(out.end(), buf.begin(), buf.begin() + tail);
    // The first frame was held for the Info tag; fill it in now that the length is known.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
    lame_close(gf);
    return out;
}

}  // namespace assets
