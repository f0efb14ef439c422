// The block of sound the capture thread moved out of the capture ring in its
// last step.
#ifndef AUDIO_RECORDINFO_H
#define AUDIO_RECORDINFO_H

#include <lang/Array.h>
#include <lang/Object.h>

#include <algorithm>

namespace audio
{

class RecordInfo : public lang::Object
{
public:
    RecordInfo() : m_id(-1), m_position(0) {}

    // The capture step that delivered the data, counted from 0; -1 before any.
    int getId() const { return m_id; }
    // Bytes captured before the data's first byte.
    int getPosition() const { return m_position; }
    const lang::Array<char>& getData() const { return m_data; }

    void set(int id, int position, const char* first, int firstSize, const char* second, int secondSize)
    {
        m_id = id;
        m_position = position;
        m_data.resize(firstSize + secondSize);
        std::copy(first, first + firstSize, m_data.begin());
        std::copy(second, second + secondSize, m_data.begin() + firstSize);
    }

private:
    int m_id;
    int m_position;
    lang::Array<char> m_data;
};

} // namespace audio

#endif
