// The software mixer: the playing sounds ("channels") in 8 tracks, each track
// with a volume and a limit on its channels, mixed in fixed point into 8-bit
// or 16-bit PCM. There is no resampling and no conversion of sample size; a
// mono clip on a two-channel 16-bit output is heard on both channels, while
// 8-bit clips are mixed byte for byte as they come.
//
// Threads: the main thread calls every operation but the two mix calls, which
// only the mixing thread makes. The mutex guards both lists and the next id;
// only the mixing thread changes which channels are active. Stopped flags,
// channel volumes and track volumes are read by the mix without the mutex.
//
// A track index outside 0..7 throws lang::Exception before anything changes;
// play on a stopped mixer returns -1 whatever the track.
#ifndef AUDIO_AUDIOMIXER_H
#define AUDIO_AUDIOMIXER_H

#include <audio/common/AudioClip.h>
#include <audio/common/AudioClipCursor.h>
#include <audio/common/AudioFormat.h>
#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

#include <atomic>
#include <cstdint>

namespace audio
{

class AudioMixer : public lang::Object
{
public:
    static const int TRACK_COUNT = 8;

    // One playing sound, copied by value inside the lists.
    struct Channel
    {
        lang::Ptr<AudioClip> clip;
        // This channel's own read position in the clip.
        lang::Ptr<AudioClipCursor> cursor;
        // As passed to play; not clamped (the gain is).
        std::atomic<float> volume;
        int id;
        int track;
        // Start again at the clip's beginning when its data ends.
        bool loop;
        // Never mixed again; removed at the next list update.
        std::atomic<bool> stopped;

        Channel();
        Channel(const Channel& other);
        Channel& operator=(const Channel& other);
    };

    AudioMixer();
    ~AudioMixer() override;

    // The channel's id, or -1 when the mixer is not started or the track
    // already has its limit of channels (queued or playing, not stopped).
    int play(AudioClip* clip, float volume, bool loop, int track);
    void stopClip(AudioClip* clip);
    // True when a channel of the clip, queued or active, is not stopped.
    bool isClipPlaying(AudioClip* clip);
    bool isPlaying(int id);
    void stopAll();
    void setClipVolume(AudioClip* clip, float volume);
    // Clamped to 0..1 (NaN counts as 0).
    void setTrackVolume(float volume, int track);
    float getTrackVolume(int track) const;
    // Any number is kept; a negative one means no limit.
    void setChannelCountLimit(int track, int limit);
    // Channels of the track, queued or active, that are not stopped.
    int getChannelCount(int track);

    void start();
    void stop();
    bool isStarted() const;

    // Mixing thread only: fills bytes bytes of destination in the output's
    // format, after moving the channels started since the last call into
    // the active list and dropping the stopped ones.
    void mix16(const AudioFormat& format, void* destination, int bytes);
    void mix8(const AudioFormat& format, void* destination, int bytes);

private:
    // Guards both lists, the next id and every channel's fields.
    lang::Mutex m_mutex;
    std::atomic<float> m_trackVolume[TRACK_COUNT];
    int m_channelCountLimit[TRACK_COUNT];
    // Clip samples read for one channel during one mix call; only grows.
    lang::Array<int16_t> m_scratch;
    // One sum per output sample during one mix call; only grows.
    lang::Array<int> m_accumulator;
    // Being mixed, in the order they were started.
    lang::Array<Channel> m_active;
    // Started since the last mix call.
    lang::Array<Channel> m_pending;
    int m_nextId;
    std::atomic<bool> m_started;

    void checkTrack(int track) const;
    void updateChannels();
    void prepare(int scratchBytes, int sums);
    int readChannel(Channel& channel, void* buffer, int bytes);
    int gainOf(const Channel& channel, int unity) const;
    void boundSums(int count);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
};

} // namespace audio

#endif
