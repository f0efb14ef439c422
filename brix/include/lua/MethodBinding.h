// The three words that bind a member function to its object inside a Lua
// closure: the object, and the member-function pointer split into its code
// word and its this-adjustment word.
#ifndef LUA_METHODBINDING_H
#define LUA_METHODBINDING_H

#include <cstring>

namespace lua
{

struct MethodBinding
{
    void* object;
    void* code;
    void* adjustment;

    template <class C, class M>
    static MethodBinding make(C* object, M method)
    {
        static_assert(sizeof(M) == 2 * sizeof(void*), "a member-function pointer is a code word and an adjustment");
        void* words[2];
        memcpy(words, &method, sizeof(M));
        MethodBinding binding;
        binding.object = object;
        binding.code = words[0];
        binding.adjustment = words[1];
        return binding;
    }

    template <class M>
    M method() const
    {
        static_assert(sizeof(M) == 2 * sizeof(void*), "a member-function pointer is a code word and an adjustment");
        void* words[2] = {code, adjustment};
        M result;
        memcpy(&result, words, sizeof(M));
        return result;
    }
};

} // namespace lua

#endif
