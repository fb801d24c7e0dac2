/*
 * Registers thirteen global Lua functions that check each script argument and then run the
 * matching weight command on the editor of the state's rgScriptContext. Each function answers a
 * count as a Lua number, a flag, or nothing. A bad argument raises a Lua error that names the
 * argument and its allowed range. Errors leave through luaL_error's longjmp, so no C++ string may
 * still be alive when one is raised; Raise, Message and Answer keep text in plain char buffers for
 * that reason.
 */
#include "scripting/weight_functions.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "editing/rg_editor.h"
#include "editing/tool_manager.h"
#include "editing/weight_commands.h"
#include "scene/rg_mesh.h"
#include "scripting/binding_support.h"
#include "scripting/script_context.h"
#include "scripting/script_handles.h"
#include "scripting/script_numbers.h"
#include "scripting/script_ui.h"

namespace {

// Errors leave by longjmp: messages are built in a fixed buffer, after
// every string of ours is gone.
struct Message {
    // Zero-filled, so an empty error still formats as an empty string; longer text is cut at 511
    // characters by snprintf.
    char text[512] = {0};
};

// Every function reaches the editor through the context bound to this Lua state, so that context
// must exist before any of them is called.
rgEditor& Editor(lua_State* L) {
    return rgScriptContext::Of(L).editor;
}

// luaL_error with printf's formats (Lua's own know no %g).
[[noreturn]] __attribute__((format(printf, 2, 3))) void Raise(lua_State* L, const char* format,
                                                              ...) {
    // A plain char array has nothing to destroy, so the longjmp out of luaL_error leaves nothing
    // behind.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passing the finished text through "%s" keeps any '%' in it from being read again as a Lua
    // format.
    luaL_error(L, "%s", text);
    // Only there to honour [[noreturn]] for the compiler.
    std::abort();  // luaL_error does not return
}

// A number argument within [lo, hi] (NaN never is); raises an error naming it.
double CheckRange(lua_State* L, int argument, const char* function, const char* name, double lo,
                  double hi) {
    const double v = luaL_checknumber(L, argument);
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (!(v >= lo && v <= hi)) {
        // An infinite upper bound means no upper limit, so for example PaintWeights' radius
        // reports "must be a number not below 0".
        if (std::isinf(hi)) Raise(L, "%s: %s must be a number not below %g", function, name, lo);
        Raise(L, "%s: %s must be between %g and %g", function, name, lo, hi);
    }
    return v;
}

int CheckWhole(lua_State* L, int argument, const char* function, const char* name, int lo, int hi) {
    const double v = luaL_checknumber(L, argument);
    // The range test comes first, so NaN fails it; a value such as 2.5 fails the floor test.
    if (!(v >= lo && v <= hi) || v != std::floor(v))
        luaL_error(L, "%s: %s must be a whole number from %d to %d", function, name, lo, hi);
    // Exact, because v is whole and lies within lo..hi, both of which are ints.
    return static_cast<int>(v);
}

// A joint id of the scene; raises an error naming the argument otherwise.
int CheckJoint(lua_State* L, int argument, const char* function, const char* name) {
    const double v = luaL_checknumber(L, argument);
    const int id = kinemo_to_int(v);
    // The comparison v != id rejects any value the conversion changed, so a fractional id is
    // refused before the scene lookup.
    if (v != id || id < 0 || !Editor(L).scene().FindJointById(id))
        Raise(L, "%s: %s %g is not the id of a joint of the scene", function, name, v);
    return id;
}

// Runs a command that may refuse (answering -1 and why): its count is
// answered, a refusal raised as an error. The command's strings are gone
// before the error leaves by longjmp.
template <typename Command>
int Answer(lua_State* L, const char* function, Command&& command) {
    Message message;
    long result = 0;
    {
        // The error string lives in this inner block, so its destructor runs before luaL_error can
        // longjmp past it.
        std::string error;
        result = command(&error);
        std::snprintf(message.text, sizeof message.text, "%s", error.c_str());
    }
    // Only a negative count raises an error; a count of zero or more is answered even when the
    // command also wrote text.
    if (result < 0) return luaL_error(L, "%s: %s", function, message.text);
    lua_pushnumber(L, static_cast<lua_Number>(result));
    return 1;
}

int LuaPaintWeights(lua_State* L) {
    tolua_Error err;
    // Checks the type first and the pointer after it, so a null rgMesh is refused with the same
    // message.
    if (!tolua_isusertype(L, 1, "rgMesh", 0, &err))
        return luaL_error(L, "PaintWeights: mesh must be a mesh (an rgMesh)");
    auto* mesh = static_cast<rgMesh*>(kinemo_to_usertype(L, 1, nullptr));
    if (!mesh) return luaL_error(L, "PaintWeights: mesh must be a mesh (an rgMesh)");
    const int joint = CheckJoint(L, 2, "PaintWeights", "jointId");
    const double x = luaL_checknumber(L, 3), y = luaL_checknumber(L, 4), z = luaL_checknumber(L, 5);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return luaL_error(L, "PaintWeights: x, y and z must be finite numbers");
    const double radius = CheckRange(L, 6, "PaintWeights", "radius", 0, HUGE_VAL);
    const double strength = CheckRange(L, 7, "PaintWeights", "strength", 0, 1);
    const char* modeName = luaL_checkstring(L, 8);
    rgPaintMode mode;
    if (!PaintModeFromName(modeName, mode))
        return luaL_error(L,
                          "PaintWeights: mode must be \"add\", \"subtract\", \"replace\" or "
                          "\"smooth\"");
    // Nil or a missing argument takes the editor's brush falloff; any given value must lie in [0,
    // 1].
    const double falloff = lua_isnoneornil(L, 9)
                               ? Editor(L).toolOptions.brushFalloff
                               : CheckRange(L, 9, "PaintWeights", "falloff", 0, 1);
    // Needed because CheckRange's infinite upper bound lets an infinite radius through.
    if (!std::isfinite(radius)) return luaL_error(L, "PaintWeights: radius must be finite");
    const vector3 centre(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // Captures by reference, which holds because Answer calls the lambda before this function
    // returns.
    return Answer(L, "PaintWeights", [&](std::string* error) {
        return PaintWeightsAt(Editor(L), *mesh, joint, centre, static_cast<float>(radius),
                              static_cast<float>(strength), mode, static_cast<float>(falloff),
                              error);
    });
}

int LuaMirrorWeights(lua_State* L) {
    const char* axisName = luaL_checkstring(L, 1);
    int axis = -1;
    rgMirrorDirection direction = rgMirrorDirection::kBoth;
    const char* letter = axisName;
    // An optional sign picks the side to copy from; with no sign the direction stays kBoth.
    if (*letter == '+' || *letter == '-') {
        direction =
            *letter == '+' ? rgMirrorDirection::kFromPositive : rgMirrorDirection::kFromNegative;
        ++letter;
    }
    // Exactly one letter must follow the optional sign, so "", "+" and "xy" all leave axis at -1.
    if (std::strlen(letter) == 1) {
        // Setting bit 0x20 folds an ASCII capital to lower case: 'X' (0x58) becomes 'x' (0x78).
        const char c = static_cast<char>(*letter | 0x20);
        axis = c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
    }
    if (axis < 0)
        return luaL_error(L,
                          "MirrorWeights: axis must be \"x\", \"y\" or \"z\", or one of them "
                          "after \"+\" or \"-\" (the side to copy from)");
    const double tolerance =
        lua_isnoneornil(L, 2) ? 0.0 : CheckRange(L, 2, "MirrorWeights", "tolerance", 1e-9, 1e9);
    size_t unmatched = 0;
    // The answer is the number of vertices left without a mirror image, not the number changed.
    MirrorWeights(Editor(L), axis, direction, static_cast<float>(tolerance), &unmatched);
    lua_pushnumber(L, static_cast<lua_Number>(unmatched));
    return 1;
}

int LuaSmoothWeights(lua_State* L) {
    const int iterations = CheckWhole(L, 1, "SmoothWeights", "iterations", 1, kMaxSmoothIterations);
    const double factor = CheckRange(L, 2, "SmoothWeights", "factor", 0, 1);
    lua_pushnumber(L, static_cast<lua_Number>(
                          SmoothWeights(Editor(L), iterations, static_cast<float>(factor))));
    return 1;
}

int LuaLimitWeights(lua_State* L) {
    // At most four, one for each influence slot a vertex holds.
    const int n = CheckWhole(L, 1, "LimitWeights", "n", 1, 4);
    lua_pushnumber(L, static_cast<lua_Number>(LimitWeights(Editor(L), n)));
    return 1;
}

int LuaPruneWeights(lua_State* L) {
    const double threshold = CheckRange(L, 1, "PruneWeights", "threshold", 0, 1);
    lua_pushnumber(L,
                   static_cast<lua_Number>(PruneWeights(Editor(L), static_cast<float>(threshold))));
    return 1;
}

int LuaCopyWeights(lua_State* L) {
    return Answer(L, "CopyWeights",
                  [&](std::string* error) { return CopyWeights(Editor(L), error); });
}

int LuaPasteWeights(lua_State* L) {
    return Answer(L, "PasteWeights",
                  [&](std::string* error) { return PasteWeights(Editor(L), error); });
}

int LuaMoveWeights(lua_State* L) {
    const int from = CheckJoint(L, 1, "MoveWeights", "fromJointId");
    const int to = CheckJoint(L, 2, "MoveWeights", "toJointId");
    return Answer(L, "MoveWeights",
                  [&](std::string* error) { return MoveWeights(Editor(L), from, to, error); });
}

int LuaNormalizeWeights(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(NormalizeWeights(Editor(L))));
    return 1;
}

int LuaLockJointWeights(lua_State* L) {
    const int joint = CheckJoint(L, 1, "LockJointWeights", "jointId");
    // Only a missing argument is refused; an explicit nil is accepted and lua_toboolean reads it
    // as false.
    if (lua_isnone(L, 2))
        return luaL_error(L, "LockJointWeights: locked must be given (true or false)");
    LockJointWeights(Editor(L), joint, lua_toboolean(L, 2) != 0, nullptr);
    // Refreshes the weight tool once the lock has been set.
    Editor(L).tools().RefreshWeightTool();
    return 0;
}

int LuaIsJointWeightLocked(lua_State* L) {
    const int joint = CheckJoint(L, 1, "IsJointWeightLocked", "jointId");
    kinemo_push_flag(L, IsJointWeightLocked(Editor(L), joint) ? 1 : 0);
    return 1;
}

int LuaRedo(lua_State* L) {
    rgScriptContext& c = rgScriptContext::Of(L);
    // Redo goes through the full context so the UI can repaint its keys afterwards.
    c.editor.Redo();
    c.ui.RepaintKeys();
    return 0;
}

int LuaCanRedo(lua_State* L) {
    kinemo_push_flag(L, Editor(L).undo.HasRedo() ? 1 : 0);
    return 1;
}

}  // namespace

void OpenWeightFunctions(lua_State* L) {
    const luaL_Reg functions[] = {
        {"PaintWeights", LuaPaintWeights},
        {"MirrorWeights", LuaMirrorWeights},
        {"SmoothWeights", LuaSmoothWeights},
        {"LimitWeights", LuaLimitWeights},
        {"PruneWeights", LuaPruneWeights},
        {"CopyWeights", LuaCopyWeights},
        {"PasteWeights", LuaPasteWeights},
        {"MoveWeights", LuaMoveWeights},
        {"NormalizeWeights", LuaNormalizeWeights},
        {"LockJointWeights", LuaLockJointWeights},
        {"IsJointWeightLocked", LuaIsJointWeightLocked},
        {"Redo", LuaRedo},
        {"CanRedo", LuaCanRedo},
    };
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        // Each name becomes a global and replaces any global of the same name.
        lua_setglobal(L, f.name);
    }
}
