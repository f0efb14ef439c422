// The script host's sound: restarting the output once the player has sound
// on again, the rolling sounds of the physics objects and the mixer's
// channel limits per track. Without an audio output all of it does nothing.
#include "GameLua.h"

#include <audio/common/AudioOutput.h>
#include <game/Resources.h>

namespace
{

// Rolling sounds play looped on their own track.
const int ROLLING_TRACK = 2;

} // namespace

void GameLua::restartAudio()
{
    // Only a switch turned on restarts the output; an unset one leaves it
    // to the application's activation.
    audio::AudioOutput* output = m_resources->getAudioOutput();
    if (output && !output->isStarted() && m_input.audioActive && getAudioSwitch() == AUDIO_ON)
        m_resources->startAudioOutput();
}

void GameLua::playRollingSounds()
{
    audio::AudioOutput* output = m_resources->getAudioOutput();
    if (output)
    {
        for (lang::Hashtable<lang::String, float>::Iterator it(m_rollingVolumes); it.next();)
        {
            const lang::String& name = it.key();
            const float volume = it.value();
            if (name.isEmpty())
                continue;
            if (volume <= 0)
                m_resources->stopAudio(name);
            else if (m_resources->isAudioPlaying(name))
                output->setClipVolume(m_resources->getAudioClip(name), volume);
            else
                m_resources->playAudio(name, volume, true, ROLLING_TRACK);
        }
    }
    // Kept for the frame after; a frame without physics must not replay them.
    m_lastRollingVolumes = m_rollingVolumes;
    m_rollingVolumes.clear();
}

void GameLua::limitAudioTracks()
{
    audio::AudioOutput* output = m_resources->getAudioOutput();
    if (!output)
        return;
    const int limits[][2] = {{1, 4}, {2, 6}, {3, 3}, {4, 3}, {5, 3}};
    for (const auto& limit : limits)
        output->setChannelCountLimit(limit[0], limit[1]);
}
