#pragma once

// KX_FOR_EACH(m, ctx, a, b, c) expands to m(ctx, a) m(ctx, b) m(ctx, c); up to 256 items.
#define KX_PARENS ()
#define KX_EXPAND(...) KX_EXPAND4(KX_EXPAND4(KX_EXPAND4(KX_EXPAND4(__VA_ARGS__))))
#define KX_EXPAND4(...) KX_EXPAND3(KX_EXPAND3(KX_EXPAND3(KX_EXPAND3(__VA_ARGS__))))
#define KX_EXPAND3(...) KX_EXPAND2(KX_EXPAND2(KX_EXPAND2(KX_EXPAND2(__VA_ARGS__))))
#define KX_EXPAND2(...) KX_EXPAND1(KX_EXPAND1(KX_EXPAND1(KX_EXPAND1(__VA_ARGS__))))
#define KX_EXPAND1(...) __VA_ARGS__
#define KX_FOR_EACH(macro, ctx, ...) __VA_OPT__(KX_EXPAND(KX_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define KX_FOR_EACH_HELPER(macro, ctx, a1, ...) \
    macro(ctx, a1) __VA_OPT__(KX_FOR_EACH_AGAIN KX_PARENS(macro, ctx, __VA_ARGS__))
#define KX_FOR_EACH_AGAIN() KX_FOR_EACH_HELPER
