// The sound entry: the mixer's channel limit of a track. Without an audio
// output it does nothing.
#include "GameLua.h"

#include <audio/common/AudioOutput.h>
#include <game/Resources.h>

void GameLua::setChannelCountLimit(int track, int limit)
{
    if (audio::AudioOutput* output = m_resources->getAudioOutput())
        output->setChannelCountLimit(track, limit);
}
