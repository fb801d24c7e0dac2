/*
 * Prints messages and notes to standard error, flushing each so it shows at once.
 */
#include "scene/user_messages.h"

#include <cstdio>

void rgUserMessages::ShowMessage(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void rgUserMessages::ShowNote(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
