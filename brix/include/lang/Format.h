// The message formatter: a format text with placeholders "{0}" to "{9}" and up
// to ten number or text arguments, rendered only when somebody asks for it.
#ifndef LANG_FORMAT_H
#define LANG_FORMAT_H

#include <lang/String.h>

namespace lang
{

class Format
{
public:
    static const int MAX_ARGUMENTS = 10;

    class Argument
    {
    public:
        enum Kind
        {
            KIND_NONE = 0,
            KIND_NUMBER = 1,
            KIND_TEXT = 2
        };

        Argument() : m_number(0), m_kind(KIND_NONE) {}
        Argument(double number) : m_number(number), m_kind(KIND_NUMBER) {}
        Argument(float number) : m_number(number), m_kind(KIND_NUMBER) {}
        Argument(int number) : m_number(number), m_kind(KIND_NUMBER) {}
        Argument(unsigned number) : m_number(number), m_kind(KIND_NUMBER) {}
        Argument(long number) : m_number(static_cast<double>(number)), m_kind(KIND_NUMBER) {}
        Argument(unsigned long number) : m_number(static_cast<double>(number)), m_kind(KIND_NUMBER) {}
        Argument(long long number) : m_number(static_cast<double>(number)), m_kind(KIND_NUMBER) {}
        Argument(unsigned long long number) : m_number(static_cast<double>(number)), m_kind(KIND_NUMBER) {}
        Argument(const String& text) : m_number(0), m_text(text), m_kind(KIND_TEXT) {}
        Argument(const char* text) : m_number(0), m_text(text), m_kind(KIND_TEXT) {}

        int kind() const { return m_kind; }
        double number() const { return m_number; }
        const String& text() const { return m_text; }

        // Renders into at most size bytes at buffer; returns the rendered length,
        // also when it did not fit. numberSpec is the text between the index and the "}".
        int format(char* buffer, int size, const char* numberSpec, int numberSpecLength) const;

    private:
        double m_number;
        String m_text;
        int m_kind;
    };

    Format();
    explicit Format(const String& format);
    // Up to MAX_ARGUMENTS arguments, each anything an Argument is made from.
    // The later ones are taken by value, so that a class constant declared
    // without a definition (static const int) may be passed as before.
    template <class... Rest>
    Format(const String& format, const Argument& arg0, Rest... rest) :
        m_format(format), m_argumentCount(1 + static_cast<int>(sizeof...(Rest))), m_args{arg0, Argument(rest)...}
    {
        static_assert(sizeof...(Rest) < MAX_ARGUMENTS, "a format takes at most ten arguments");
    }

    // Renders the text, cut to size - 1 characters and zero-terminated when
    // size is at least 1; nothing is written outside buffer[0 .. size - 1].
    // Returns the full rendered length + 1. Throws lang::FormatException on a
    // malformed placeholder.
    int format(char* buffer, int size) const;

    String toString() const;

    const String& formatText() const { return m_format; }
    int argumentCount() const { return m_argumentCount; }
    const Argument& argument(int index) const { return m_args[index]; }

private:
    String m_format;
    int m_argumentCount;
    Argument m_args[MAX_ARGUMENTS];
};

} // namespace lang

#endif
