// AVI movies through libavformat and libavcodec: pictures converted by libswscale, sound by
// libswresample. Each side reads the file through its own demuxer so that neither has to queue
// the other's packets.
#include "platform/movie/movie_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/system/files.h"

namespace plat {

namespace {

constexpr int kMaxSide = 4096;
constexpr int kIoBufferSize = 32768;
// Every frame of an AVI costs at least a chunk header of 8 bytes, so a file cannot hold more
// frames than that allows; a larger count is a damaged header.
constexpr int64_t kMinBytesPerFrame = 8;
constexpr uint64_t kMinFrameMicros = 1000;      // 1000 frames per second
constexpr uint64_t kMaxFrameMicros = 10000000;  // one frame every 10 seconds
constexpr AVRational kMicros = {1, 1000000};
// Damaged packets passed over in one call before giving up; the next call goes on after them.
constexpr int kMaxErrorsInARow = 64;

uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One open handle on the file with its demuxer. The file is read through our own I/O so that
// a path is only ever a file name, never a protocol.
struct Demuxer {
    FILE* file = nullptr;
    int64_t fileSize = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;

    Demuxer() = default;
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer() {
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        if (file) std::fclose(file);
    }
};

int ReadFromFile(void* opaque, uint8_t* buffer, int size) {
    auto* d = static_cast<Demuxer*>(opaque);
    if (size <= 0) return 0;
    size_t got = std::fread(buffer, 1, size_t(size), d->file);
    if (got == 0) return std::ferror(d->file) ? AVERROR(EIO) : AVERROR_EOF;
    return int(got);
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence) {
    auto* d = static_cast<Demuxer*>(opaque);
    if (whence & AVSEEK_SIZE) return d->fileSize;
    whence &= ~AVSEEK_FORCE;
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = ftello(d->file);
    } else if (whence == SEEK_END) {
        base = d->fileSize;
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    if (base < 0 || offset < -base || (offset > 0 && offset > INT64_MAX - base)) {
        return AVERROR(EINVAL);
    }
    if (fseeko(d->file, off_t(base + offset), SEEK_SET) != 0) return AVERROR(EIO);
    return base + offset;
}

// Checks the RIFF header against the file's real size before any library reads it: only an
// AVI form is taken, and one whose declared size runs past the end of the file is cut short.
MovieResult CheckRiffHeader(FILE* file, int64_t fileSize) {
    uint8_t head[12];
    if (fileSize < 12 || std::fread(head, 1, sizeof head, file) != sizeof head) return MOVIE_ERR_NOT_A_MOVIE;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "AVI ", 4) != 0) {
        return MOVIE_ERR_NOT_A_MOVIE;
    }
    if (int64_t(ReadLe32(head + 4)) + 8 > fileSize) return MOVIE_ERR_TRUNCATED;
    if (std::fseek(file, 0, SEEK_SET) != 0) return MOVIE_ERR_NOT_FOUND;
    return MOVIE_OK;
}

MovieResult OpenDemuxer(const std::string& path, std::unique_ptr<Demuxer>* out) {
    auto d = std::make_unique<Demuxer>();
    // Only a regular file, opened without waiting: a pipe in the movie's place would block here.
    d->file = plat::fopen(path.c_str(), "rb");
    if (!d->file) return MOVIE_ERR_NOT_FOUND;
    if (fseeko(d->file, 0, SEEK_END) != 0) return MOVIE_ERR_NOT_FOUND;
    d->fileSize = ftello(d->file);
    if (d->fileSize < 0 || fseeko(d->file, 0, SEEK_SET) != 0) return MOVIE_ERR_NOT_FOUND;
    if (MovieResult r = CheckRiffHeader(d->file, d->fileSize); r != MOVIE_OK) return r;

    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer) return MOVIE_ERR_NO_MEMORY;
    d->io = avio_alloc_context(buffer, kIoBufferSize, 0, d.get(), ReadFromFile, nullptr, SeekInFile);
    if (!d->io) {
        av_free(buffer);
        return MOVIE_ERR_NO_MEMORY;
    }
    d->format = avformat_alloc_context();
    if (!d->format) return MOVIE_ERR_NO_MEMORY;
    d->format->pb = d->io;
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // avformat_open_input frees the context itself when it fails.
    int r = avformat_open_input(&d->format, "", av_find_input_format("avi"), nullptr);
    if (r < 0) return r == AVERROR(ENOMEM) ? MOVIE_ERR_NO_MEMORY : MOVIE_ERR_CORRUPT;
    if (avformat_find_stream_info(d->format, nullptr) < 0) return MOVIE_ERR_CORRUPT;
    *out = std::move(d);
    return MOVIE_OK;
}

// One decoded stream of the file: its own demuxer, decoder and packet.
struct Track {
    std::unique_ptr<Demuxer> demux;
    int stream = -1;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    bool inputEnded = false;  // the decoder has been told that no more packets come
    bool ended = false;       // and has given its last frame

    Track() = default;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;
    ~Track() {
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
    AVStream* Stream() const { return demux->format->streams[stream]; }
};

// Opens the file again for one stream of the given kind; every other stream is skipped unread.
MovieResult OpenTrack(const std::string& path, AVMediaType kind, Track* track) {
    if (MovieResult r = OpenDemuxer(path, &track->demux); r != MOVIE_OK) return r;
    AVFormatContext* format = track->demux->format;
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(format, kind, -1, -1, &decoder, 0);
    if (index == AVERROR_DECODER_NOT_FOUND) return MOVIE_ERR_UNSUPPORTED;
    if (index < 0) return MOVIE_ERR_NOT_A_MOVIE;
    track->stream = index;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != index) format->streams[i]->discard = AVDISCARD_ALL;
    }
    track->codec = avcodec_alloc_context3(decoder);
    track->packet = av_packet_alloc();
    if (!track->codec || !track->packet) return MOVIE_ERR_NO_MEMORY;
    if (avcodec_parameters_to_context(track->codec, format->streams[index]->codecpar) < 0) {
        return MOVIE_ERR_CORRUPT;
    }
    track->codec->thread_count = 1;  // the reader runs on its caller's thread only
    track->codec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(track->codec, decoder, nullptr) < 0) return MOVIE_ERR_UNSUPPORTED;
    return MOVIE_OK;
}

// The next decoded frame of the track into `frame`; *got is false at the end of the stream.
// A packet that the decoder refuses is dropped and reported, and the next call goes on after it.
MovieResult DecodeNext(Track& t, AVFrame* frame, bool* got) {
    *got = false;
    while (!t.ended) {
        int r = avcodec_receive_frame(t.codec, frame);
        if (r == 0) {
            *got = true;
            return MOVIE_OK;
        }
        if (r == AVERROR_EOF) {
            t.ended = true;
            break;
        }
        if (r != AVERROR(EAGAIN)) return MOVIE_ERR_DECODE;
        if (t.inputEnded) {  // a decoder that wants input after the end has nothing more
            t.ended = true;
            break;
        }
        r = av_read_frame(t.demux->format, t.packet);
        if (r < 0) {
            // The end of the data, or data the demuxer cannot follow: drain what was decoded.
            t.inputEnded = true;
            avcodec_send_packet(t.codec, nullptr);
            if (r != AVERROR_EOF) return MOVIE_ERR_DECODE;
            continue;
        }
        // An empty chunk repeats the previous picture; the timestamps of the next one say so.
        bool usable = t.packet->stream_index == t.stream && t.packet->size > 0;
        r = usable ? avcodec_send_packet(t.codec, t.packet) : 0;
        av_packet_unref(t.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) return MOVIE_ERR_DECODE;
    }
    return MOVIE_OK;
}

MovieResult RewindTrack(Track& t) {
    AVStream* st = t.Stream();
    int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    if (av_seek_frame(t.demux->format, t.stream, start, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(t.demux->format, -1, INT64_MIN, 0, 0, 0) < 0) {
        return MOVIE_ERR_CORRUPT;
    }
    avcodec_flush_buffers(t.codec);
    t.inputEnded = false;
    t.ended = false;
    return MOVIE_OK;
}

AVPixelFormat ToAvFormat(MoviePixelFormat f) {
    return f == MoviePixelFormat::RGB565 ? AV_PIX_FMT_RGB565 : AV_PIX_FMT_0RGB32;
}

bool OutputSizeOk(int w, int h) {
    return (w == 0 && h == 0) || (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide);
}

}  // namespace

struct MovieReader::Impl {
    std::string path;
    MovieOutputFormat output;
    MovieInfo info;

    // Picture: the frame on screen and the one after it, decoded ahead to learn its time.
    Track video;
    AVFrame* shown = nullptr;
    AVFrame* ahead = nullptr;
    bool aheadValid = false;
    int64_t startPts = 0;
    AVRational rate{0, 1};
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> pixels;
    MovieFrame frame;
    bool converted = false;

    // Sound: decoded and resampled into a queue that ReadAudio drains.
    std::unique_ptr<Track> audio;  // none for a silent movie
    AVFrame* audioFrame = nullptr;
    SwrContext* resampler = nullptr;
    int resamplerInRate = 0;
    int resamplerInFormat = -1;
    std::vector<int16_t> pcm;
    size_t pcmPos = 0;
    bool audioEnded = true;

    ~Impl() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&shown);
        av_frame_free(&ahead);
        av_frame_free(&audioFrame);
    }

    int64_t FrameTicks(const AVFrame* f) const {
        int64_t pts = f->best_effort_timestamp;
        return pts == AV_NOPTS_VALUE || pts <= startPts ? 0 : pts - startPts;
    }
    uint64_t StartMicros(const AVFrame* f) const {
        return uint64_t(av_rescale_q(FrameTicks(f), video.Stream()->time_base, kMicros));
    }
    int64_t FrameIndex(const AVFrame* f) const {
        return av_rescale_q(FrameTicks(f), video.Stream()->time_base, av_inv_q(rate));
    }

    MovieResult OpenVideo();
    MovieResult RewindVideo();
    MovieResult RewindAudio();
    MovieResult OpenAudio();
    MovieResult FillAhead();
    MovieResult FirstFrame();
    MovieResult Convert();
    MovieResult DecodeAudio();
    MovieResult MakeResampler(const AVFrame* f);
};

MovieResult MovieReader::Impl::OpenVideo() {
    if (MovieResult r = OpenTrack(path, AVMEDIA_TYPE_VIDEO, &video); r != MOVIE_OK) return r;
    AVStream* st = video.Stream();
    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) {
        return MOVIE_ERR_CORRUPT;
    }
    AVRational rate = st->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = av_inv_q(st->time_base);
    if (rate.num <= 0 || rate.den <= 0) return MOVIE_ERR_CORRUPT;
    int64_t frameMicros = av_rescale(1000000, rate.den, rate.num);
    if (frameMicros < int64_t(kMinFrameMicros) || frameMicros > int64_t(kMaxFrameMicros)) {
        return MOVIE_ERR_CORRUPT;
    }
    int64_t frames = st->nb_frames;
    if (frames <= 0 && st->duration > 0) {
        frames = av_rescale_q(st->duration, st->time_base, av_inv_q(rate));
    }
    if (frames <= 0 || frames > video.demux->fileSize / kMinBytesPerFrame) return MOVIE_ERR_CORRUPT;

    info.width = par->width;
    info.height = par->height;
    info.rateNum = rate.num;
    info.rateDen = rate.den;
    info.frameMicros = uint64_t(frameMicros);
    info.frameCount = frames;
    info.durationMicros = uint64_t(av_rescale(frames, int64_t(1000000) * rate.den, rate.num));
    this->rate = rate;
    startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;

    shown = av_frame_alloc();
    ahead = av_frame_alloc();
    if (!shown || !ahead) return MOVIE_ERR_NO_MEMORY;
    return FirstFrame();
}

// Decodes the first picture into `shown`; a movie whose first picture does not decode is no movie.
MovieResult MovieReader::Impl::FirstFrame() {
    aheadValid = false;
    converted = false;
    bool got = false;
    // A few damaged packets before the first good picture are passed over.
    for (int errors = 0; !got && !video.ended && errors < kMaxErrorsInARow; ++errors) {
        DecodeNext(video, shown, &got);
    }
    return got ? MOVIE_OK : MOVIE_ERR_DECODE;
}

MovieResult MovieReader::Impl::FillAhead() {
    if (aheadValid || video.ended) return MOVIE_OK;
    bool got = false;
    MovieResult r = DecodeNext(video, ahead, &got);
    aheadValid = got;
    return r;
}

MovieResult MovieReader::Impl::Convert() {
    if (converted) return MOVIE_OK;
    const AVFrame* f = shown;
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide || f->format < 0) {
        return MOVIE_ERR_DECODE;
    }
    int w = output.width ? output.width : info.width;
    int h = output.height ? output.height : info.height;
    AVPixelFormat dst = ToAvFormat(output.pixels);
    scaler = sws_getCachedContext(scaler, f->width, f->height, AVPixelFormat(f->format), w, h, dst,
                                  SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!scaler) return MOVIE_ERR_UNSUPPORTED;
    int bpp = MovieBytesPerPixel(output.pixels);
    int pitch = (w * bpp + 15) & ~15;
    // Some converters write whole vectors at a row's end: keep slack after the last row.
    pixels.resize(size_t(pitch) * size_t(h) + 64);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    if (sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, pitches) != h) return MOVIE_ERR_DECODE;
    frame.pixels = pixels.data();
    frame.width = w;
    frame.height = h;
    frame.pitch = pitch;
    frame.format = output.pixels;
    frame.startMicros = StartMicros(f);
    frame.index = FrameIndex(f);
    converted = true;
    return MOVIE_OK;
}

MovieResult MovieReader::Impl::OpenAudio() {
    audio = std::make_unique<Track>();
    if (MovieResult r = OpenTrack(path, AVMEDIA_TYPE_AUDIO, audio.get()); r != MOVIE_OK) return r;
    const AVCodecParameters* par = audio->Stream()->codecpar;
    if (par->sample_rate <= 0 || par->sample_rate > 384000 || par->ch_layout.nb_channels <= 0 ||
        par->ch_layout.nb_channels > 8) {
        return MOVIE_ERR_CORRUPT;
    }
    audioFrame = av_frame_alloc();
    if (!audioFrame) return MOVIE_ERR_NO_MEMORY;
    info.audioSourceRate = par->sample_rate;
    info.audioSourceChannels = par->ch_layout.nb_channels;
    AVStream* st = audio->Stream();
    if (st->duration > 0)
        info.audioDurationMicros = uint64_t(av_rescale_q(st->duration, st->time_base, kMicros));
    return MOVIE_OK;
}

MovieResult MovieReader::Impl::MakeResampler(const AVFrame* f) {
    if (resampler && f->sample_rate == resamplerInRate && f->format == resamplerInFormat) return MOVIE_OK;
    swr_free(&resampler);
    AVChannelLayout in{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f->ch_layout) == 0) {
        av_channel_layout_default(&in, f->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &f->ch_layout) < 0) {
        return MOVIE_ERR_NO_MEMORY;
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, output.audioChannels);
    int r = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, output.audioRate, &in,
                                AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(resampler) < 0) {
        swr_free(&resampler);
        return MOVIE_ERR_UNSUPPORTED;
    }
    resamplerInRate = f->sample_rate;
    resamplerInFormat = f->format;
    return MOVIE_OK;
}

// Decodes one more piece of sound onto the queue; at the end, empties the resampler.
MovieResult MovieReader::Impl::DecodeAudio() {
    bool got = false;
    MovieResult r = DecodeNext(*audio, audioFrame, &got);
    const int channels = output.audioChannels;
    auto append = [&](const uint8_t** in, int inSamples) -> MovieResult {
        int room = swr_get_out_samples(resampler, inSamples);
        if (room < 0) return MOVIE_ERR_DECODE;
        if (room == 0) return MOVIE_OK;
        size_t old = pcm.size();
        pcm.resize(old + size_t(room) * size_t(channels));
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(pcm.data() + old)};
        int made = swr_convert(resampler, outPlanes, room, in, inSamples);
        pcm.resize(old + size_t(std::max(made, 0)) * size_t(channels));
        return made < 0 ? MOVIE_ERR_DECODE : MOVIE_OK;
    };
    if (got) {
        const AVFrame* f = audioFrame;
        if (f->nb_samples > 0 && f->ch_layout.nb_channels == info.audioSourceChannels) {
            MovieResult m = MakeResampler(f);
            if (m == MOVIE_OK) m = append(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
            if (m != MOVIE_OK) r = m;
        } else if (f->nb_samples > 0) {
            r = MOVIE_ERR_DECODE;
        }
        av_frame_unref(audioFrame);
    }
    if (audio->ended) {
        if (resampler) append(nullptr, 0);
        audioEnded = true;
    }
    return r;
}

MovieReader::MovieReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieReader::~MovieReader() = default;

MovieResult MovieReader::Open(const std::string& path, const MovieOutputFormat& output,
                              std::unique_ptr<MovieReader>* reader) {
    if (!reader) return MOVIE_ERR_BAD_ARGUMENT;
    reader->reset();
    // Failures come back as results; the libraries' own messages would only clutter the console.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (!OutputSizeOk(output.width, output.height) || output.audioRate < 8000 || output.audioRate > 192000 ||
        (output.audioChannels != 1 && output.audioChannels != 2)) {
        return MOVIE_ERR_BAD_ARGUMENT;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->output = output;
    if (MovieResult r = impl->OpenVideo(); r != MOVIE_OK) return r;
    // A sound track that cannot be read leaves a silent movie rather than no movie.
    if (impl->OpenAudio() == MOVIE_OK) {
        impl->info.hasAudio = true;
        impl->audioEnded = false;
    } else {
        impl->audio.reset();
        impl->info.audioSourceRate = 0;
        impl->info.audioSourceChannels = 0;
        impl->info.audioDurationMicros = 0;
    }
    MovieInfo& info = impl->info;
    info.outputWidth = output.width ? output.width : info.width;
    info.outputHeight = output.height ? output.height : info.height;
    info.audioRate = output.audioRate;
    info.audioChannels = output.audioChannels;
    reader->reset(new MovieReader(std::move(impl)));
    return MOVIE_OK;
}

const MovieInfo& MovieReader::Info() const {
    return impl_->info;
}

MovieResult MovieReader::FrameAt(uint64_t micros, const MovieFrame** frame) {
    if (!frame) return MOVIE_ERR_BAD_ARGUMENT;
    Impl& m = *impl_;
    *frame = nullptr;
    MovieResult result = MOVIE_OK;
    if (micros < m.StartMicros(m.shown)) {
        if (MovieResult r = m.RewindVideo(); r != MOVIE_OK) return r;
    }
    for (int errors = 0;;) {
        MovieResult r = m.FillAhead();
        if (r != MOVIE_OK) {
            result = r;
            if (++errors < kMaxErrorsInARow) continue;  // the damaged packet is gone; try the next
            break;
        }
        if (!m.aheadValid || m.StartMicros(m.ahead) > micros) break;
        std::swap(m.shown, m.ahead);
        av_frame_unref(m.ahead);
        m.aheadValid = false;
        m.converted = false;
    }
    if (MovieResult r = m.Convert(); r != MOVIE_OK) return r;
    *frame = &m.frame;
    return result;
}

bool MovieReader::VideoEnded() const {
    return !impl_->aheadValid && impl_->video.ended;
}

uint64_t MovieReader::NextFrameMicros() const {
    const Impl& m = *impl_;
    if (m.aheadValid) return m.StartMicros(m.ahead);
    if (m.video.ended) return UINT64_MAX;
    return m.StartMicros(m.shown) + m.info.frameMicros;  // not decoded yet: one frame on
}

MovieResult MovieReader::SetOutputSize(int width, int height) {
    if (!OutputSizeOk(width, height)) return MOVIE_ERR_BAD_ARGUMENT;
    Impl& m = *impl_;
    m.output.width = width;
    m.output.height = height;
    m.info.outputWidth = width ? width : m.info.width;
    m.info.outputHeight = height ? height : m.info.height;
    m.converted = false;
    return MOVIE_OK;
}

MovieResult MovieReader::ReadAudio(int16_t* samples, size_t frames, size_t* framesRead) {
    if (!framesRead || (!samples && frames > 0)) return MOVIE_ERR_BAD_ARGUMENT;
    Impl& m = *impl_;
    *framesRead = 0;
    const size_t channels = size_t(m.output.audioChannels);
    MovieResult result = MOVIE_OK;
    int errors = 0;
    while (*framesRead < frames) {
        size_t queued = (m.pcm.size() - m.pcmPos) / channels;
        if (queued == 0) {
            if (m.audioEnded) break;
            if (m.pcmPos > 0) {
                m.pcm.clear();
                m.pcmPos = 0;
            }
            if (MovieResult r = m.DecodeAudio(); r != MOVIE_OK) {
                result = r;
                if (++errors >= kMaxErrorsInARow) break;
            }
            continue;
        }
        size_t take = std::min(queued, frames - *framesRead);
        std::memcpy(samples + *framesRead * channels, m.pcm.data() + m.pcmPos,
                    take * channels * sizeof(int16_t));
        m.pcmPos += take * channels;
        *framesRead += take;
    }
    return result;
}

bool MovieReader::AudioEnded() const {
    return impl_->audioEnded && impl_->pcmPos >= impl_->pcm.size();
}

MovieResult MovieReader::Impl::RewindVideo() {
    if (MovieResult r = RewindTrack(video); r != MOVIE_OK) return r;
    return FirstFrame();
}

MovieResult MovieReader::Impl::RewindAudio() {
    if (!audio) return MOVIE_OK;
    if (MovieResult r = RewindTrack(*audio); r != MOVIE_OK) return r;
    swr_free(&resampler);
    pcm.clear();
    pcmPos = 0;
    audioEnded = false;
    return MOVIE_OK;
}

MovieResult MovieReader::SeekToStart() {
    MovieResult r = impl_->RewindVideo();
    MovieResult a = impl_->RewindAudio();
    return r != MOVIE_OK ? r : a;
}

const char* MovieResultText(MovieResult result) {
    switch (result) {
        case MOVIE_OK:
            return "no error";
        case MOVIE_ERR_NOT_FOUND:
            return "the file cannot be opened";
        case MOVIE_ERR_NOT_A_MOVIE:
            return "not an AVI movie";
        case MOVIE_ERR_TRUNCATED:
            return "the file is cut short";
        case MOVIE_ERR_CORRUPT:
            return "the file is damaged";
        case MOVIE_ERR_UNSUPPORTED:
            return "no decoder for this movie";
        case MOVIE_ERR_DECODE:
            return "the movie does not decode";
        case MOVIE_ERR_NO_MEMORY:
            return "out of memory";
        case MOVIE_ERR_BAD_ARGUMENT:
            return "bad argument";
    }
    return "unknown movie error";
}

int MovieBytesPerPixel(MoviePixelFormat format) {
    return format == MoviePixelFormat::RGB565 ? 2 : 4;
}

}  // namespace plat
