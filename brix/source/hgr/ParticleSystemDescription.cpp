// Reading and validation of particle-system description files.
#include <hgr/ParticleSystemDescription.h>

#include <gr/Shader.h>
#include <gr/Texture.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <io/PropertyParser.h>
#include <lang/Double.h>
#include <lang/TempBuffer.h>
#include <lang/copyToken.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

namespace hgr
{

namespace
{

const char* const ANIMATION_NAMES[] = {"LOOP", "LIFE", "RANDOM"};
const char* const VIEW_NAMES[] = {"CAMERAUP", "WORLDUP"};
const char* const KILL_NAMES[] = {"NONE", "OLDEST", "RANDOM"};

// The typed reads of one property set; name stands in the messages.
class KeyReader
{
public:
    // Keeps references to the parser and the file name, so a KeyReader must not outlive either of
    // them.
    KeyReader(io::PropertyParser& parser, const lang::String& name) : m_parser(parser), m_name(name) {}

    int integer(const char* key) { return m_parser.getInteger(key); }
    float number(const char* key) { return m_parser.getNumber(key); }
    bool boolean(const char* key) { return m_parser.getBoolean(key); }

    // Besides answering whether the key exists, this fills m_value with its text; every typed read
    // below uses the value left by the most recent has call.
    bool has(const char* key) { return m_parser.get(key, m_value); }

    // Splits the value into a kind word and that kind's parameters, for example " sphere 1 2 3 4
    // 5": leading spaces are skipped, "sphere" is upper-cased and found as SPHERE, then five
    // numbers fill p[0] to p[4]. Numbers beyond the kind's count are ignored.
    ValueDomain domain(const char* key)
    {
        require(key, "value domain");
        const char* text = m_value.data();
        while (*text && isspace(static_cast<unsigned char>(*text)))
            ++text;
        char word[lang::MAX_TOKEN_LENGTH + 1];
        const char* rest = text;
        // Copies the first token into word and leaves rest just after it, so the parameters are
        // read from rest.
        const int length = lang::copyToken(text, word, &rest);
        if (length == 0)
            throw io::IOException(
                lang::Format("Failed to value domain type string from variable {0} in file {1}", key, m_name));
        // A longer word is no kind name, whatever its first 255 characters are.
        const int kind = rest - text > lang::MAX_TOKEN_LENGTH ? -1 : ValueDomain::findKind(upperCase(word));
        if (kind < 0)
            throw io::IOException(
                lang::Format("Invalid value domain type string in variable {0} in file {1}", key, m_name));
        ValueDomain domain;
        domain.kind = kind;
        // parameterCount gives 0 for NONE, so that kind reads no numbers and p keeps the zeros set
        // by the default constructor.
        for (int i = 0; i < ValueDomain::parameterCount(kind); ++i)
        {
            if (!nextNumber(rest, domain.p[i]))
                throw io::IOException(lang::Format("Failed to parse value domain {0} in file {1}", key, m_name));
        }
        return domain;
    }

    math::float3 vector(const char* key)
    {
        require(key, "3-vector");
        return parseVector(key);
    }

    // Only a missing key yields absent; a key that is present but malformed still throws from
    // parseVector.
    math::float3 vector(const char* key, const math::float3& absent) { return has(key) ? parseVector(key) : absent; }

    // The index of the value among the names; an unknown value leaves the
    // field at count (the invalid value) and throws.
    template <class E>
    void enumeration(const char* key, const char* typeName, const char* const* names, int count, E& field)
    {
        // Unlike domain, this comparison is exact and case-sensitive, and the whole value must
        // equal a name, so "loop" or "LOOP " is not accepted.
        require(key, typeName);
        for (int i = 0; i < count; ++i)
        {
            if (std::strcmp(m_value.data(), names[i]) == 0)
            {
                field = static_cast<E>(i);
                return;
            }
        }
        field = static_cast<E>(count);
        throw io::IOException(lang::Format(lang::String("Failed to read ") + typeName + " {0} from {1}", key, m_name));
    }

    // Returns the whole value text unchanged, including any spaces the parser keeps.
    lang::String text(const char* key)
    {
        require(key, "text");
        return lang::String(m_value.data());
    }

private:
    io::PropertyParser& m_parser;
    const lang::String& m_name;
    lang::Array<char> m_value;
    // Scratch buffer for upperCase; the pointer it returns stays valid only until the next call.
    char m_upper[lang::MAX_TOKEN_LENGTH + 1];

    void require(const char* key, const char* kind)
    {
        if (!has(key))
            throw io::IOException(
                lang::Format(lang::String("Failed to parse ") + kind + ", no key {0} in \"{1}\"", key, m_name));
    }

    // Expects word to fit in MAX_TOKEN_LENGTH characters, which holds for the token buffer filled
    // by copyToken.
    const char* upperCase(const char* word)
    {
        int i = 0;
        for (; word[i]; ++i)
            m_upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(word[i])));
        m_upper[i] = 0;
        return m_upper;
    }

    // The next number from text on, text moved past it. The scanner stops on
    // the last character of the text rather than after it: read on from
    // there, a missing number would repeat the last digit instead of being 0.
    static bool nextNumber(const char*& text, float& value)
    {
        int error = 0;
        value = lang::Double::parse(text, &text, &error);
        // When only one character is left after the parse, it is stepped over so that the next
        // read starts at the terminator.
        if (text[0] && !text[1])
            ++text;
        return error == lang::Double::ERROR_NONE;
    }

    // Reads exactly three numbers from the start of the value; anything after the third is
    // ignored.
    math::float3 parseVector(const char* key)
    {
        math::float3 v;
        const char* rest = m_value.data();
        for (int i = 0; i < 3; ++i)
        {
            if (!nextNumber(rest, v[i]))
                throw io::IOException(lang::Format("Failed to parse 3-vector {0} in file {1}", key, m_name));
        }
        return v;
    }
};

// Throws for messages whose only placeholder is the file name.
void fail(const char* format, const lang::String& fileName)
{
    throw io::IOException(lang::Format(format, fileName));
}

} // namespace

// The animation and view types start as INVALID, so validate rejects a description whose read
// never reached those keys; the kill types instead start as NONE.
ParticleSystem::Description::Description() :
    systemMaxEmissions(0), emissionMaxParticles(0), gravity(0.f), textureFrameRate(0.f), textureFrames(0),
    textureAnimation(AnimationType::INVALID), textureView(ViewType::INVALID), emissionLimitKill(KillType::NONE),
    systemLimitKill(KillType::NONE), particleUpdateAlways(false), particleAlignedToUserNormal(false), frameStep(0.f)
{
}

// Loads the whole stream as text, parses it into properties, then reads every key in a fixed
// order.
void ParticleSystem::Description::read(io::InputStream& in)
{
    const lang::String name = in.toString();
    const int n = in.available();
    // A negative size means the size is unknown, and INT_MAX is refused because n + 1 for the
    // buffer would overflow.
    if (n < 0 || n == INT_MAX)
        throw io::IOException(lang::Format("Failed to read particle system {0}", name));
    lang::TempBuffer buffer(n + 1);
    char* text = buffer.data();
    int got = 0;
    // read may return fewer bytes than asked, so the loop keeps adding up; a zero or negative step
    // ends it and the size check below turns the shortfall into an exception.
    while (got < n)
    {
        const int step = in.read(text + got, n - got);
        if (step <= 0)
            break;
        got += step;
    }
    if (got != n)
        throw io::IOException(lang::Format("Failed to read particle system {0}", name));
    // The parser is handed a null-terminated copy of the text.
    text[n] = 0;

    io::PropertyParser parser;
    parser.parse(lang::String(text), name);
    KeyReader keys(parser, name);

    // Each getter throws on the first missing or malformed key, so when read fails the fields
    // assigned before that key already hold their new values.
    systemMaxEmissions = keys.integer("systemmaxemissions");
    systemRate = keys.domain("systemrate");
    systemStopTime = keys.domain("systemstoptime");
    systemLifetime = keys.domain("systemlifetime");
    emissionMaxParticles = keys.integer("emissionmaxparticles");
    emissionRate = keys.domain("emissionrate");
    emissionStopTime = keys.domain("emissionstoptime");
    emissionLifetime = keys.domain("emissionlifetime");
    emissionPosition = keys.domain("emissionposition");
    // Two keys are optional: alignment to the user normal defaults to false and the user normal to
    // (0, 1, 0); all the others are required.
    particleAlignedToUserNormal =
        keys.has("particlealignedtousernormal") ? keys.boolean("particlealignedtousernormal") : false;
    particleUserNormal = keys.vector("particleusernormal", math::float3(0.f, 1.f, 0.f));
    particleLifetime = keys.domain("particlelifetime");
    particleStartVelocity = keys.domain("particlestartvelocity");
    particleStartPosition = keys.domain("particlestartposition");
    particleStartSize = keys.domain("particlestartsize");
    particleEndSize = keys.domain("particleendsize");
    particleStartAlpha = keys.domain("particlestartalpha");
    particleEndAlpha = keys.domain("particleendalpha");
    particleStartColor = keys.domain("particlestartcolor");
    particleEndColor = keys.domain("particleendcolor");
    particleSpriteElasticity = keys.domain("particlespriteelasticity");
    particleSpriteRotation = keys.domain("particlespriterotation");
    particleSpriteStartRotationSpeed = keys.domain("particlespritestartrotationspeed");
    particleSpriteEndRotationSpeed = keys.domain("particlespriteendrotationspeed");
    gravity = keys.number("gravity");
    wind = keys.vector("wind");
    textureFrameRate = keys.number("textureframerate");
    textureFrames = keys.integer("textureframes");
    keys.enumeration("textureanimation", "AnimationType", ANIMATION_NAMES, 3, textureAnimation);
    keys.enumeration("textureview", "ViewType", VIEW_NAMES, 2, textureView);
    keys.enumeration("emissionlimitkill", "KillType", KILL_NAMES, 3, emissionLimitKill);
    keys.enumeration("systemlimitkill", "KillType", KILL_NAMES, 3, systemLimitKill);
    particleUpdateAlways = keys.boolean("particleupdatealways");
    textureName = keys.text("texturename");
    shaderName = keys.text("shadername");
}

// Only the rotation and the start rotation speed are checked; a nonzero end rotation speed alone
// does not count as rotation.
bool ParticleSystem::Description::usesRotation() const
{
    return !(particleSpriteRotation.isConstantZero() && particleSpriteStartRotationSpeed.isConstantZero());
}

// Checks run in a fixed order and the first failure throws, so the message names only one problem.
void ParticleSystem::Description::validate(const lang::String& fileName) const
{
    const bool rotation = usesRotation();
    if (systemMaxEmissions < 1 || systemMaxEmissions > MAX_PARTICLES)
        throw io::IOException(
            lang::Format("Invalid value in \"{0}\": SystemMaxEmissions={1} (out-of-range, max is {2})", fileName,
                         systemMaxEmissions, MAX_PARTICLES));
    if (systemLimitKill == KillType::INVALID)
        fail("Invalid value  in \"{0}\": systemLimitKill invalid", fileName);
    if (emissionMaxParticles < 1 || emissionMaxParticles > MAX_PARTICLES)
        throw io::IOException(lang::Format("Invalid value in \"{0}\": MaxParticles={1} (out-of-range, max is {2})",
                                           fileName, emissionMaxParticles, MAX_PARTICLES));
    // Every particle of every emission may be drawn in one batch of quads.
    const long long particles = static_cast<long long>(systemMaxEmissions) * emissionMaxParticles;
    if (particles > MAX_PARTICLES)
        throw io::IOException(
            lang::Format("Invalid value in \"{0}\": SystemMaxEmissions*MaxParticles={1,d} (out-of-range, max is {2})",
                         fileName, particles, MAX_PARTICLES));
    if (emissionLimitKill == KillType::INVALID)
        fail("Invalid value  in \"{0}\": emissionLimitKill invalid", fileName);
    const bool elastic = !particleSpriteElasticity.isConstantZero();
    if (elastic && rotation)
        fail("Invalid combination in \"{0}\": Sprite rotation and elasticity are mutually exclusive", fileName);
    if (elastic && particleAlignedToUserNormal)
        fail("Invalid combination in \"{0}\": particleAlignedToUserNormal and elasticity are mutually exclusive",
             fileName);
    // Written as a negated range test so that NaN also fails.
    if (!(textureFrameRate >= 0.f && textureFrameRate <= 100.f))
        throw io::IOException(lang::Format("Invalid value in \"{0}\": textureFrameRate={1} (out-of-range 0-100)",
                                           fileName, textureFrameRate));
    // Rounding the square root and squaring it back tests for a perfect square: 16 gives side 4
    // and 4 * 4 = 16 passes, while 12 gives about 3.46, rounds to 3, and 9 != 12 fails. Negative
    // counts are clamped to 0 before the square root and then rejected by the < 1 test.
    const long long side = std::llround(std::sqrt(static_cast<double>(textureFrames < 0 ? 0 : textureFrames)));
    if (textureFrames < 1 || side * side != textureFrames)
        throw io::IOException(lang::Format("Invalid value in \"{0}\": TextureFrames={1} (not square of integer)",
                                           fileName, textureFrames));
    if (textureAnimation == AnimationType::INVALID)
        fail("Invalid value  in \"{0}\": textureAnimation invalid", fileName);
    if (textureView == ViewType::INVALID)
        fail("Invalid value  in \"{0}\": particleView invalid", fileName);
}

} // namespace hgr
