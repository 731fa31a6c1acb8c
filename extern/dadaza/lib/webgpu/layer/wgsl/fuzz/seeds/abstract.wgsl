/* a /* nested */ comment */ fn f() -> vec4f { return vec4(1, 2.0, 3, 4); }
@vertex fn v() -> @builtin(position) vec4f { return f() * mat4x4f(); }
