// Out-of-line destructor of lang::Object, so that its virtual table lives here.
#include <lang/Object.h>

namespace lang
{

Object::~Object()
{
}

} // namespace lang
