// Half-precision conversion by bit manipulation.
#include <gr/halfFloat.h>

#include <cstring>

namespace gr
{

namespace
{

float bitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t floatToBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

float halfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;

    if (exponent == 0x1F)
    {
        if (mantissa == 0)
            return bitsToFloat(sign | 0x7F800000);
        // A NaN keeps its payload and comes out quiet, as the hardware conversion does.
        return bitsToFloat(sign | 0x7FC00000 | (mantissa << 13));
    }
    if (exponent == 0)
    {
        if (mantissa == 0)
            return bitsToFloat(sign);
        // Subnormal: shift the leading one into the implicit position.
        exponent = 1;
        while (!(mantissa & 0x400))
        {
            mantissa <<= 1;
            --exponent;
        }
        mantissa &= 0x3FF;
    }
    return bitsToFloat(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

uint16_t floatToHalf(float value)
{
    const uint32_t bits = floatToBits(value);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int rawExponent = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;

    if (rawExponent == 0xFF)
    {
        if (mantissa == 0)
            return static_cast<uint16_t>(sign | 0x7C00);
        uint32_t payload = mantissa >> 13;
        if (payload == 0)
            payload = 1;
        return static_cast<uint16_t>(sign | 0x7C00 | payload);
    }

    int exponent = rawExponent - 112;
    if (exponent <= 0)
    {
        if (exponent < -10)
            return 0;
        mantissa = (mantissa | 0x800000) >> (1 - exponent);
        if (mantissa & 0x1000)
            mantissa += 0x2000;
        // A carry out of the mantissa lands in the exponent field: the smallest normal.
        return static_cast<uint16_t>(sign | (mantissa >> 13));
    }

    if (mantissa & 0x1000)
    {
        mantissa += 0x2000;
        if (mantissa & 0x800000)
        {
            mantissa = 0;
            ++exponent;
        }
    }
    if (exponent > 30)
        return static_cast<uint16_t>(sign | 0x7C00);
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13));
}

} // namespace gr
