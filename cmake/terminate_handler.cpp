// Built into the shipped MinGW programs. The library's own terminate handler
// names an escaped exception's type through the demangler: 45 KB of each
// program for a message no user should ever see (the programs catch what
// they throw). This one ends the program as that one does, without the name.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
