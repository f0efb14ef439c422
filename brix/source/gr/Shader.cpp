// The predefined parameter names of the effects.
#include <gr/Shader.h>

#include <cstring>

namespace gr
{

namespace
{

// The table is indexed by ParamType value, and getParamType returns the index as the enum, so the
// order of the entries must follow the enumeration.
const char* const PARAM_NAMES[Shader::PT_COUNT] = {
    "NONE",    "CAMERAP", "WORLDTM", "VIEWTM",  "VIEWTMINV", "VIEWPROJTM", "PROJTM",  "TOTALTM", "BONEWORLDTM",
    "TIME",    "LIGHTP0", "LIGHTP1", "LIGHTP2", "LIGHTP3",   "LIGHTP4",    "LIGHTP5", "LIGHTP6", "LIGHTP7",
    "LIGHTC0", "LIGHTC1", "LIGHTC2", "LIGHTC3", "LIGHTC4",   "LIGHTC5",    "LIGHTC6", "LIGHTC7",
};

} // namespace

// An out-of-range value yields an empty string instead of reading past the table.
const char* Shader::getParamName(ParamType type)
{
    const int i = type;
    return i >= 0 && i < PT_COUNT ? PARAM_NAMES[i] : "";
}

// A linear, case-sensitive search. A null or unknown name returns PT_NONE, the same result as the
// name "NONE".
Shader::ParamType Shader::getParamType(const char* name)
{
    if (!name)
        return PT_NONE;
    for (int i = 0; i < PT_COUNT; ++i)
        if (std::strcmp(PARAM_NAMES[i], name) == 0)
            return static_cast<ParamType>(i);
    return PT_NONE;
}

} // namespace gr
