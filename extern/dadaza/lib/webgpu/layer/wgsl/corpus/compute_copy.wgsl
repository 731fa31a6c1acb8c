// A compute module over read-only and read-write storage, immediates and integer textures.
struct Push {
    count: u32,
    scale: f32,
};
var<immediate> push: Push;

struct Header {
    width: u32,
    height: u32,
    words: array<u32>,
};

@group(0) @binding(0) var<storage, read> src: Header;
@group(0) @binding(1) var<storage, read_write> dst: array<vec4f>;
@group(0) @binding(2) var idx: texture_2d<i32>;
@group(0) @binding(3) var lut: texture_2d<u32>;

fn word_at(p: ptr<storage, array<u32>>, i: u32) -> u32 {
    return select(0u, p[i], i < arrayLength(p));
}

fn texel(c: vec2i) -> vec4f {
    let i = textureLoad(idx, c, 0).r;
    let entry = textureLoad(lut, vec2u(u32(i) & 0xFFu, 0u), 0u);
    return vec4f(entry) / 255.0;
}

@compute @workgroup_size(64)
fn cs_main(@builtin(global_invocation_id) gid: vec3u, @builtin(local_invocation_index) li: u32) {
    if (gid.x >= push.count) {
        return;
    }
    var acc = vec4f();
    var n = 0;
    for (var i = 0; i < 4; i += 1) {
        if (i == 2) {
            continue;
        }
        acc += texel(vec2i(i32(gid.x), i));
        n++;
    }
    let packed = word_at(&src.words, gid.x);
    let bits = extractBits(packed, 8u, 8u);
    let v = f32(bits) * push.scale - 5.5 % 2.0;
    var m = mat3x4f(vec4f(1.0), vec4f(2.0), vec4f(3.0));
    m[1] = vec4f(f32(li));
    let t = transpose(m) * vec4f(1.0, 0.0, 0.0, 0.0);
    dst[gid.x] = acc / f32(max(n, 1)) + vec4f(v, t.x, f32(src.width), f32(~0u >> 31u));
    dst[gid.x].w -= 1.0;
}
