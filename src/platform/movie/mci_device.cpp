// The movie devices behind the command interface: one open AVI file each, played on the
// platform clock into a rectangle of a window, its sound pulled by the mixer.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/movie/mci.h"
#include "platform/movie/movie_picture.h"
#include "platform/movie/movie_reader.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"

namespace plat {
namespace {

constexpr int32_t MAX_DESTINATION_SIDE = 8192;
// The real clock drives plays from a thread timer of the window thread, so that frames are
// drawn where the window code runs.
constexpr uint32_t DRIVE_INTERVAL_MS = 10;

struct MciDevice {
    MCIDEVICEID id = 0;
    std::unique_ptr<MovieReader> reader;
    uint64_t duration = 0;

    // Where the video shows: nowhere until a display window is given.
    HWND window = nullptr;
    bool shown = true;
    RECT dest{0, 0, 0, 0};  // left, top, width, height
    Surface scratch;
    int64_t lastDrawn = -1;  // index of the frame last drawn during this play

    // The play. position is the movie time while stopped; while playing it is now - clockStart.
    bool playing = false;
    int64_t clockStart = 0;  // may lie before the clock's start when a play resumes early on
    uint64_t position = 0;
    HWND notifyWindow = nullptr;
    bool notifyPending = false;

    // The sound side, read by the mixer on the audio output's thread.
    std::mutex audioLock;
    bool audioOn = false;
    uint32_t audioRate = 0;
    std::vector<int16_t> audioBuffer;
    bool outputAcquired = false;
    int mixerSource = 0;
};

std::map<MCIDEVICEID, std::unique_ptr<MciDevice>> devices;
MCIDEVICEID lastId = 0;
int clockScheduler = 0;
uintptr_t driveTimer = 0;

MciDevice* FindDevice(MCIDEVICEID id) {
    auto it = devices.find(id);
    return it == devices.end() ? nullptr : it->second.get();
}

void PostNotice(HWND window, WPARAM notice, MCIDEVICEID id) {
    if (window) PostMessage(window, MM_MCINOTIFY, notice, static_cast<LPARAM>(id));
}

bool MixMovieSound(void* user, float* stereo, uint32_t frames, uint32_t rate) {
    auto* d = static_cast<MciDevice*>(user);
    std::lock_guard<std::mutex> hold(d->audioLock);
    // The track was opened at the output's rate; an output reopened at another rate gets
    // silence rather than sound at the wrong pitch.
    if (!d->audioOn || rate != d->audioRate || d->reader->AudioEnded()) return false;
    d->audioBuffer.resize(size_t(frames) * 2);
    size_t got = 0;
    if (d->reader->ReadAudio(d->audioBuffer.data(), frames, &got) != MOVIE_OK) return false;
    for (size_t i = 0; i < got * 2; ++i)
        stereo[i] += float(d->audioBuffer[i]) / 32768.0f;
    return !d->reader->AudioEnded();
}

void SetAudioOn(MciDevice& d, bool on) {
    {
        std::lock_guard<std::mutex> hold(d.audioLock);
        d.audioOn = on;
    }
    if (on) WakeAudioOutput();
}

uint64_t PositionAt(const MciDevice& d, uint64_t now) {
    if (!d.playing) return d.position;
    int64_t t = int64_t(now) - d.clockStart;
    return std::min(t > 0 ? uint64_t(t) : 0, d.duration);
}

// When the play next has something to do, in clock time.
uint64_t DueMicros(const MciDevice& d) {
    if (!d.playing) return UINT64_MAX;
    int64_t due = d.clockStart + int64_t(std::min(d.reader->NextFrameMicros(), d.duration));
    return due > 0 ? uint64_t(due) : 0;
}

void DrawFrame(MciDevice& d, const MovieFrame& frame) {
    if (!d.window || !d.shown) return;
    ShowMovieFrame(d.window, d.dest.left, d.dest.top, frame, d.scratch);
    d.lastDrawn = frame.index;
}

// Shows the frame at the current position (after a placement, a seek, or before a play).
void DrawCurrent(MciDevice& d) {
    const MovieFrame* frame = nullptr;
    MovieResult r = d.reader->FrameAt(PositionAt(d, ClockMicros()), &frame);
    if ((r == MOVIE_OK || r == MOVIE_ERR_DECODE) && frame) DrawFrame(d, *frame);
}

void EndPlay(MciDevice& d, uint64_t now, WPARAM notice) {
    d.position = PositionAt(d, now);
    d.playing = false;
    SetAudioOn(d, false);
    if (d.notifyPending) {
        d.notifyPending = false;
        PostNotice(d.notifyWindow, notice, d.id);
    }
}

// Brings a play up to `now`: the frame due is drawn, and a play that has reached its end (or a
// frame that does not decode) ends with its notice.
void Drive(MciDevice& d, uint64_t now) {
    if (!d.playing) return;
    uint64_t t = PositionAt(d, now);
    const MovieFrame* frame = nullptr;
    MovieResult r = d.reader->FrameAt(t, &frame);
    if (r != MOVIE_OK) {
        EndPlay(d, now, MCI_NOTIFY_FAILURE);
        return;
    }
    if (frame && frame->index != d.lastDrawn) DrawFrame(d, *frame);
    if (t >= d.duration) EndPlay(d, now, MCI_NOTIFY_SUCCESSFUL);
}

std::vector<MciDevice*> PlayingDevices() {
    std::vector<MciDevice*> out;
    for (auto& [id, d] : devices)
        if (d->playing) out.push_back(d.get());
    return out;
}

void DriveAll(uint64_t now) {
    for (MciDevice* d : PlayingDevices()) {
        if (DueMicros(*d) > now) continue;
        Drive(*d, now);
        // A play must move on, or the virtual clock would come back to it for ever.
        if (DueMicros(*d) <= now) EndPlay(*d, now, MCI_NOTIFY_FAILURE);
    }
}

void DriveTimerProc(HWND, uint32_t, uintptr_t, uint32_t) {
    uint64_t now = ClockMicros();
    for (MciDevice* d : PlayingDevices())
        Drive(*d, now);
    if (PlayingDevices().empty() && driveTimer) {
        KillTimer(nullptr, driveTimer);
        driveTimer = 0;
    }
}

void StartDriving() {
    if (!IsVirtualClock() && !driveTimer)
        driveTimer = SetTimer(nullptr, 0, DRIVE_INTERVAL_MS, DriveTimerProc);
}

void FirstDeviceOpened() {
    clockScheduler = AddClockScheduler({[] {
                                            uint64_t due = UINT64_MAX;
                                            for (auto& [id, d] : devices)
                                                due = std::min(due, DueMicros(*d));
                                            return due;
                                        },
                                        DriveAll});
}

void LastDeviceClosed() {
    RemoveClockScheduler(clockScheduler);
    clockScheduler = 0;
    if (driveTimer) KillTimer(nullptr, driveTimer);
    driveTimer = 0;
}

bool HasAviExtension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".avi";
}

MCIERROR ErrorOf(MovieResult r) {
    switch (r) {
        case MOVIE_OK:
            return MCIERR_NONE;
        case MOVIE_ERR_NOT_FOUND:
            return MCIERR_FILE_NOT_FOUND;
        case MOVIE_ERR_UNSUPPORTED:
            return MCIERR_UNSUPPORTED_FORMAT;
        case MOVIE_ERR_NO_MEMORY:
            return MCIERR_OUT_OF_MEMORY;
        default:
            return MCIERR_INVALID_FILE;
    }
}

MCIERROR Open(uint32_t flags, MciOpenParams* p) {
    if (!p) return MCIERR_MISSING_PARAMETER;
    p->deviceId = 0;
    if (!(flags & MCI_OPEN_ELEMENT) || !p->elementName) return MCIERR_MISSING_PARAMETER;
    std::string path = p->elementName;
    if (!HasAviExtension(path)) return MCIERR_EXTENSION_NOT_FOUND;

    auto d = std::make_unique<MciDevice>();
    // The device holds the audio output while it is open, so that its sound plays while the
    // game's effects and music have released theirs.
    d->outputAcquired = AcquireAudioOutput();
    MovieOutputFormat format;
    format.pixels = MoviePixelFormatForDesktop();
    format.audioChannels = 2;
    if (d->outputAcquired) format.audioRate = int(std::clamp<uint32_t>(AudioOutputRate(), 8000, 192000));
    MovieResult r = MovieReader::Open(ResolvePath(path), format, &d->reader);
    if (r != MOVIE_OK) {
        if (d->outputAcquired) ReleaseAudioOutput();
        return ErrorOf(r);
    }
    const MovieInfo& info = d->reader->Info();
    d->duration = info.durationMicros;
    d->dest = RECT{0, 0, info.width, info.height};
    d->audioRate = d->outputAcquired ? uint32_t(info.audioRate) : 0;
    d->id = ++lastId;
    if (d->id == 0) d->id = ++lastId;
    MciDevice* device = d.get();
    if (devices.empty()) FirstDeviceOpened();
    devices.emplace(device->id, std::move(d));
    if (device->outputAcquired && info.hasAudio) device->mixerSource = AddMixerSource(MixMovieSound, device);
    p->deviceId = device->id;
    return MCIERR_NONE;
}

void Stop(MciDevice& d) {
    if (d.playing) EndPlay(d, ClockMicros(), MCI_NOTIFY_ABORTED);
}

void Close(MCIDEVICEID id) {
    MciDevice* d = FindDevice(id);
    if (!d) return;
    Stop(*d);
    // Off the mixer before the reader goes: the mixer never runs a removed source again.
    if (d->mixerSource) RemoveMixerSource(d->mixerSource);
    if (d->outputAcquired) ReleaseAudioOutput();
    devices.erase(id);
    if (devices.empty()) LastDeviceClosed();
}

MCIERROR Play(MciDevice& d, uint32_t flags, MciPlayParams* p) {
    HWND callback = p ? p->callback : nullptr;
    uint64_t now = ClockMicros();
    if (d.playing) d.position = PositionAt(d, now);
    if (d.notifyPending) {
        d.notifyPending = false;
        PostNotice(d.notifyWindow, MCI_NOTIFY_SUPERSEDED, d.id);
    }
    d.notifyWindow = (flags & MCI_NOTIFY) ? callback : nullptr;
    d.notifyPending = d.notifyWindow != nullptr;
    d.clockStart = int64_t(now) - int64_t(d.position);
    d.playing = true;
    d.lastDrawn = -1;
    SetAudioOn(d, true);
    Drive(d, now);
    if (!(flags & MCI_WAIT)) {
        if (d.playing) StartDriving();
        return MCIERR_NONE;
    }
    // The window thread waits here, as the caller asked, while the frames keep coming.
    MCIDEVICEID id = d.id;
    for (;;) {
        MciDevice* w = FindDevice(id);
        if (!w || !w->playing) break;
        if (!IsVirtualClock()) {
            Drive(*w, ClockMicros());
            // Looks at the queue without taking anything, which lets the display show the
            // desktop while the window thread is held.
            MSG peek;
            PeekMessage(&peek, nullptr, MM_MCINOTIFY, MM_MCINOTIFY, PM_NOREMOVE);
        }
        ShortWait();
    }
    return MCIERR_NONE;
}

MCIERROR Put(MciDevice& d, uint32_t flags, MciRectParams* p) {
    if (!(flags & MCI_DGV_PUT_DESTINATION)) return MCIERR_MISSING_PARAMETER;
    RECT dest{0, 0, d.reader->Info().width, d.reader->Info().height};
    if (flags & MCI_DGV_RECT) {
        if (!p) return MCIERR_MISSING_PARAMETER;
        dest = p->rc;
    }
    if (dest.right <= 0 || dest.bottom <= 0 || dest.right > MAX_DESTINATION_SIDE ||
        dest.bottom > MAX_DESTINATION_SIDE)
        return MCIERR_OUTOFRANGE;
    MovieResult r = d.reader->SetOutputSize(dest.right, dest.bottom);
    if (r != MOVIE_OK) return ErrorOf(r);
    d.dest = dest;
    DrawCurrent(d);
    return MCIERR_NONE;
}

MCIERROR Window(MciDevice& d, uint32_t flags, MciWindowParams* p) {
    if (!p) return MCIERR_MISSING_PARAMETER;
    if (flags & MCI_DGV_WINDOW_HWND) d.window = p->hwnd;
    if (flags & MCI_DGV_WINDOW_STATE) d.shown = p->nCmdShow != SW_HIDE;
    DrawCurrent(d);
    return MCIERR_NONE;
}

MCIERROR Seek(MciDevice& d, uint32_t flags) {
    if (!(flags & MCI_SEEK_TO_START)) return MCIERR_MISSING_PARAMETER;
    Stop(d);
    MovieResult r;
    {
        std::lock_guard<std::mutex> hold(d.audioLock);
        r = d.reader->SeekToStart();
    }
    d.position = 0;
    if (r != MOVIE_OK) return ErrorOf(r);
    DrawCurrent(d);
    return MCIERR_NONE;
}

// The flags each command takes besides MCI_WAIT and MCI_NOTIFY.
uint32_t OwnFlags(uint32_t command) {
    switch (command) {
        case MCI_OPEN:
            return MCI_OPEN_ELEMENT;
        case MCI_SEEK:
            return MCI_SEEK_TO_START;
        case MCI_PUT:
            return MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT;
        case MCI_WINDOW:
            return MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE;
        default:
            return 0;
    }
}

HWND CallbackOf(uint32_t command, void* params) {
    if (!params) return nullptr;
    switch (command) {
        case MCI_OPEN:
            return static_cast<MciOpenParams*>(params)->callback;
        case MCI_SEEK:
            return static_cast<MciSeekParams*>(params)->callback;
        case MCI_PUT:
            return static_cast<MciRectParams*>(params)->callback;
        case MCI_WINDOW:
            return static_cast<MciWindowParams*>(params)->callback;
        default:
            return static_cast<MciGenericParams*>(params)->callback;
    }
}

}  // namespace

MCIERROR SendMciCommand(MCIDEVICEID id, uint32_t command, uint32_t flags, void* params) {
    if (command < MCI_OPEN || command > MCI_WINDOW) return MCIERR_UNRECOGNIZED_COMMAND;
    if (flags & ~(MCI_WAIT | MCI_NOTIFY | OwnFlags(command))) return MCIERR_FLAGS_NOT_COMPATIBLE;
    MCIERROR result = MCIERR_NONE;
    if (command == MCI_OPEN) {
        auto* p = static_cast<MciOpenParams*>(params);
        result = Open(flags, p);
        if (result == MCIERR_NONE) id = p->deviceId;
    } else {
        MciDevice* d = FindDevice(id);
        if (!d) return MCIERR_INVALID_DEVICE_ID;
        switch (command) {
            case MCI_PLAY:
                // The play posts its own notice when it ends.
                return Play(*d, flags, static_cast<MciPlayParams*>(params));
            case MCI_CLOSE:
                Close(id);
                break;
            case MCI_STOP:
                Stop(*d);
                break;
            case MCI_SEEK:
                result = Seek(*d, flags);
                break;
            case MCI_PUT:
                result = Put(*d, flags, static_cast<MciRectParams*>(params));
                break;
            case MCI_WINDOW:
                result = Window(*d, flags, static_cast<MciWindowParams*>(params));
                break;
        }
    }
    if (result == MCIERR_NONE && (flags & MCI_NOTIFY))
        PostNotice(CallbackOf(command, params), MCI_NOTIFY_SUCCESSFUL, id);
    return result;
}

int OpenMciDeviceCount() {
    return int(devices.size());
}

void CloseAllMciDevices() {
    std::vector<MCIDEVICEID> ids;
    for (auto& [id, d] : devices)
        ids.push_back(id);
    for (MCIDEVICEID id : ids)
        Close(id);
}

}  // namespace plat
