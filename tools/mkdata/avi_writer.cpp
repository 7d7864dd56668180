/*
 * Encodes a movie into an in-memory AVI file. SetUp opens a cinepak or msvideo1 video encoder and
 * a mono 16-bit PCM encoder, adds one stream for each, and points the muxer at an I/O context
 * whose write and seek callbacks grow the caller's byte vector. EncodeAvi sends each frame's share
 * of sound through PutAudio, then has PutVideo draw and convert that frame; both hand their frame
 * to Drain, which writes every packet that comes out. After the last frame, the leftover samples
 * go out, both encoders are flushed and the trailer is written. Encoding holds every library
 * object and frees them together on any return.
 */
#include "avi_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace mkdata {

namespace {

// The muxer writes into a growing byte vector; it must be able to seek back to fill in sizes.
struct MemoryOut {
    // Not owned: this points at the caller's output vector.
    std::vector<uint8_t>* bytes = nullptr;
    // The muxer's write position. It can sit below the vector's size after a seek back, and the
    // next write then overwrites bytes in place.
    int64_t pos = 0;
};

// Writes at pos and grows the vector when the write runs past its end. For example, 20 bytes at
// pos 100 in a 110-byte vector resize it to 120 bytes. The whole size is always reported as
// written.
int WriteToMemory(void* opaque, uint8_t* data, int size) {
    auto* m = static_cast<MemoryOut*>(opaque);
    if (size < 0) return AVERROR(EINVAL);
    size_t end = size_t(m->pos) + size_t(size);
    if (end > m->bytes->size()) m->bytes->resize(end);
    std::memcpy(m->bytes->data() + m->pos, data, size_t(size));
    m->pos = int64_t(end);
    return size;
}

// An AVSEEK_SIZE request only asks for the length, and the AVSEEK_FORCE bit is masked off. A
// target past the end is accepted, and a later write fills the gap with zeros through resize. A
// negative target or an unknown whence gives EINVAL.
int64_t SeekInMemory(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<MemoryOut*>(opaque);
    int64_t size = int64_t(m->bytes->size());
    if (whence & AVSEEK_SIZE) return size;
    whence &= ~AVSEEK_FORCE;
    int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || target < 0)
        return AVERROR(EINVAL);
    m->pos = target;
    return target;
}

// Everything one encoding needs, released together.
struct Encoding {
    MemoryOut memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // Every pointer is freed whether or not SetUp got that far, so a half-built Encoding is
    // released too. The I/O buffer is freed on its own because avio_context_free leaves it.
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_free_context(format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// Returns false so that callers can write return Fail(...).
bool Fail(const char* what) {
    std::fprintf(stderr, "mkdata: movie encoding: %s\n", what);
    return false;
}

// Sends one frame (or the end, for null) and writes every packet that comes out.
bool Drain(Encoding& e, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return Fail("the encoder refused a frame");
    for (;;) {
        int r = avcodec_receive_packet(codec, e.packet);
        // EAGAIN means the encoder wants more input. EOF comes after the null flush frame. Both
        // end the loop as success.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return Fail("the encoder failed");
        // Packets carry codec time-base stamps, and the muxer may change a stream's time base when
        // it writes the header, so each packet is converted.
        av_packet_rescale_ts(e.packet, codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(e.format, e.packet) < 0) return Fail("cannot write a packet");
    }
}

// setup fills the context before it is opened. Null comes back when the codec is not found, the
// allocation fails, or avcodec_open2 fails; in that last case the context is freed first.
AVCodecContext* OpenEncoder(AVCodecID id, const std::function<void(AVCodecContext*)>& setup) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    setup(c);
    // One thread and bit-exact output: the data set must not change from run to run.
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

bool SetUp(Encoding& e, const AviParams& params) {
    if (avformat_alloc_output_context2(&e.format, nullptr, "avi", nullptr) < 0 || !e.format) {
        return Fail("no AVI muxer");
    }
    // Like the encoders' flag, this keeps the container bytes the same from run to run.
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    const bool cinepak = params.codec == AviVideoCodec::CINEPAK;
    e.video = OpenEncoder(cinepak ? AV_CODEC_ID_CINEPAK : AV_CODEC_ID_MSVIDEO1, [&](AVCodecContext* c) {
        c->width = params.width;
        c->height = params.height;
        c->time_base = AVRational{1, params.fps};
        c->framerate = AVRational{params.fps, 1};
        // Cinepak takes the drawn 24-bit RGB as is. Msvideo1 takes 15-bit little-endian RGB, which
        // PutVideo packs.
        c->pix_fmt = cinepak ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGB555LE;
        c->gop_size = params.keyInterval;
        c->keyint_min = params.keyInterval;
        if (cinepak) {
            // One strip and no extra codebook passes: a fraction of the default encoding time
            // for pictures this plain.
            av_opt_set_int(c->priv_data, "max_extra_cb_iterations", 0, 0);
            av_opt_set_int(c->priv_data, "max_strips", 1, 0);
            av_opt_set_int(c->priv_data, "min_strips", 1, 0);
        }
    });
    if (!e.video) return Fail("cannot open the video encoder");
    e.audio = OpenEncoder(AV_CODEC_ID_PCM_S16LE, [&](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = params.audioRate;
        // One channel: the sound track is mono.
        av_channel_layout_default(&c->ch_layout, 1);
        // One tick per sample, so a sound frame's pts is the index of its first sample.
        c->time_base = AVRational{1, params.audioRate};
    });
    if (!e.audio) return Fail("cannot open the PCM encoder");

    e.videoStream = avformat_new_stream(e.format, nullptr);
    e.audioStream = avformat_new_stream(e.format, nullptr);
    if (!e.videoStream || !e.audioStream) return Fail("cannot add streams");
    if (avcodec_parameters_from_context(e.videoStream->codecpar, e.video) < 0 ||
        avcodec_parameters_from_context(e.audioStream->codecpar, e.audio) < 0) {
        return Fail("cannot copy stream parameters");
    }
    e.videoStream->time_base = e.video->time_base;
    e.audioStream->time_base = e.audio->time_base;

    constexpr int kIoBuffer = 65536;
    // Allocated with av_malloc because the I/O context takes over the buffer. The context is
    // created write-only, with &e.memory handed to both callbacks.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) return Fail("out of memory");
    e.io = avio_alloc_context(buffer, kIoBuffer, 1, &e.memory, nullptr, WriteToMemory, SeekInMemory);
    if (!e.io) {
        av_free(buffer);
        return Fail("out of memory");
    }
    // A seekable context lets the AVI muxer go back and fill in header sizes when the file is
    // finished.
    e.io->seekable = AVIO_SEEKABLE_NORMAL;
    e.format->pb = e.io;
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return Fail("out of memory");
    // The header is written only after pb is attached, because it goes through the memory
    // callbacks.
    if (avformat_write_header(e.format, nullptr) < 0) return Fail("cannot write the AVI header");
    return true;
}

// Reuses the one AVFrame: the unref drops the previous frame's buffer before a new one is
// allocated. rgb is EncodeAvi's scratch picture with a pitch of width*3. The frame's linesize may
// be larger, so the picture is copied row by row.
bool PutVideo(Encoding& e, const AviParams& params, const AviFrameFn& draw, int index,
              std::vector<uint8_t>& rgb) {
    AVFrame* f = e.frame;
    av_frame_unref(f);
    f->format = e.video->pix_fmt;
    f->width = params.width;
    f->height = params.height;
    if (av_frame_get_buffer(f, 0) < 0) return Fail("out of memory");
    const int rgbPitch = params.width * 3;
    draw(index, rgb.data(), rgbPitch);
    for (int y = 0; y < params.height; ++y) {
        const uint8_t* src = rgb.data() + size_t(y) * size_t(rgbPitch);
        uint8_t* dst = f->data[0] + size_t(y) * size_t(f->linesize[0]);
        if (params.codec == AviVideoCodec::CINEPAK) {
            std::memcpy(dst, src, size_t(rgbPitch));
            continue;
        }
        for (int x = 0; x < params.width; ++x) {
            const uint8_t* p = src + 3 * x;
            // Keeps the top 5 bits of each channel, with red in bits 10-14. For example,
            // (255,128,0) gives 31<<10 | 16<<5 = 0x7E00, stored low byte first as 00 7E.
            uint16_t v = uint16_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            dst[2 * x] = uint8_t(v & 0xFF);
            dst[2 * x + 1] = uint8_t(v >> 8);
        }
    }
    // The frame's pts is its index, in the 1/fps time base.
    f->pts = index;
    return Drain(e, e.video, e.videoStream, f);
}

// A count of zero sends nothing; this happens once the sound has run out before the frames. The
// caller keeps first+count within sound.
bool PutAudio(Encoding& e, const std::vector<int16_t>& sound, size_t first, size_t count) {
    if (count == 0) return true;
    AVFrame* f = e.frame;
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = e.audio->sample_rate;
    f->nb_samples = int(count);
    if (av_channel_layout_copy(&f->ch_layout, &e.audio->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0) {
        return Fail("out of memory");
    }
    uint8_t* dst = f->data[0];
    for (size_t i = 0; i < count; ++i) {  // little-endian, whatever the machine
        uint16_t v = uint16_t(sound[first + i]);
        dst[2 * i] = uint8_t(v & 0xFF);
        dst[2 * i + 1] = uint8_t(v >> 8);
    }
    f->pts = int64_t(first);
    return Drain(e, e.audio, e.audioStream, f);
}

}  // namespace

// fps is checked as positive before the modulo, so the remainder never divides by zero. With the
// defaults, 22050/15 gives 1470 whole samples per frame.
bool EncodeAvi(const AviParams& params, const AviFrameFn& drawFrame, const std::vector<int16_t>& sound,
               std::vector<uint8_t>* out) {
    if (params.width <= 0 || params.height <= 0 || params.width % 4 || params.height % 4 || params.fps <= 0 ||
        params.frames <= 0 || params.audioRate % params.fps) {
        return Fail("bad movie description");
    }
    // out becomes the muxer's target. On failure it keeps whatever was written so far.
    out->clear();
    Encoding e;
    e.memory.bytes = out;
    if (!SetUp(e, params)) return false;
    std::vector<uint8_t> rgb(size_t(params.width) * size_t(params.height) * 3);
    // Each frame's sound goes right before the frame, so the file interleaves evenly.
    const size_t perFrame = size_t(params.audioRate / params.fps);
    size_t done = 0;
    for (int i = 0; i < params.frames; ++i) {
        // done never passes sound.size(), so the subtraction cannot wrap. A short sound track
        // gives zero counts for the later frames.
        size_t count = std::min(perFrame, sound.size() - done);
        if (!PutAudio(e, sound, done, count)) return false;
        done += count;
        if (!PutVideo(e, params, drawFrame, i, rgb)) return false;
    }
    // Samples beyond frames*perFrame go out in one piece after the last picture.
    if (!PutAudio(e, sound, done, sound.size() - done)) return false;
    // A null frame flushes each encoder's remaining packets.
    if (!Drain(e, e.video, e.videoStream, nullptr) || !Drain(e, e.audio, e.audioStream, nullptr))
        return false;
    if (av_write_trailer(e.format) < 0) return Fail("cannot finish the AVI file");
    // Pushes whatever the 64 KiB I/O buffer still holds into out.
    avio_flush(e.io);
    return true;
}

}  // namespace mkdata
