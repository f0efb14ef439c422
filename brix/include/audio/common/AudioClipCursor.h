// One playing channel's read position in a clip: the byte offset of the next
// byte of sample data. Only the mixing thread moves it.
#ifndef AUDIO_AUDIOCLIPCURSOR_H
#define AUDIO_AUDIOCLIPCURSOR_H

#include <lang/Object.h>

namespace audio
{

class AudioClipCursor : public lang::Object
{
public:
    AudioClipCursor() : m_position(0) {}

    int getPosition() const { return m_position; }
    void advance(int bytes) { m_position += bytes; }
    void rewind() { m_position = 0; }

private:
    int m_position;
};

} // namespace audio

#endif
