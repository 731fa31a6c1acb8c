#pragma once
// The WGSL helper functions that open every generated module: byte-order swaps, bounded word loads, raw and
// fixed-point attribute fetches, colour decoders and the 8-bit wrap-around of unclamped TEV values. `p` is a
// storage buffer of u32 words; `le` false means the bytes are big-endian and get swapped.

namespace dadaza::gx {

inline constexpr const char kShaderLibrary[] = R"(fn bswap32(v: u32, le: bool) -> u32 {
    if (le) { return v; }
    return (v << 24u) | ((v & 0xFF00u) << 8u) | ((v >> 8u) & 0xFF00u) | (v >> 24u);
}

fn bswap16(v: u32, le: bool) -> u32 {
    if (le) { return v; }
    return ((v & 0xFFu) << 8u) | (v >> 8u);
}

// The bounds guard is not meant to catch routine out-of-range reads.
// Without it some mobile GPU drivers apply storage-buffer optimisations
// that cause visual artifacts such as exploding vertices.
// Keep it even where every read is known to be in range.
fn load_word(p: ptr<storage, array<u32>>, word_idx: u32) -> u32 {
    if (word_idx < arrayLength(p)) { return (*p)[word_idx]; }
    return 0u;
}

fn load_u8(p: ptr<storage, array<u32>>, byte_off: u32) -> u32 {
    return (load_word(p, byte_off / 4u) >> ((byte_off & 3u) * 8u)) & 0xFFu;
}

fn load_u32_raw(p: ptr<storage, array<u32>>, byte_off: u32) -> u32 {
    let word_idx = byte_off / 4u;
    let shift = (byte_off & 3u) * 8u;
    let lo = load_word(p, word_idx);
    if (shift == 0u) { return lo; }
    let hi = load_word(p, word_idx + 1u);
    return (lo >> shift) | (hi << (32u - shift));
}

fn load_u16(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    let word_idx = byte_off / 4u;
    let lane = byte_off & 3u;
    var v: u32;
    if (lane <= 2u) {
        v = extractBits(load_word(p, word_idx), lane * 8u, 16u);
    } else {
        v = (load_word(p, word_idx) >> 24u) | ((load_word(p, word_idx + 1u) & 0xFFu) << 8u);
    }
    return bswap16(v, le);
}

fn load_u24(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    let v = load_u32_raw(p, byte_off) & 0x00FFFFFFu;
    if (le) { return v; }
    return ((v & 0xFFu) << 16u) | (v & 0xFF00u) | ((v >> 16u) & 0xFFu);
}

fn load_u32(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    return bswap32(load_u32_raw(p, byte_off), le);
}

fn load_f32(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> f32 {
    return bitcast<f32>(load_u32(p, byte_off, le));
}

fn raw_fetch_u8_1(p: ptr<storage, array<u32>>, byte_off: u32) -> u32 {
    return load_u8(p, byte_off);
}

fn raw_fetch_u8_2(p: ptr<storage, array<u32>>, byte_off: u32) -> vec2u {
    if ((byte_off & 3u) <= 2u) {
        let w = load_word(p, byte_off / 4u) >> ((byte_off & 3u) * 8u);
        return vec2u(w & 0xFFu, (w >> 8u) & 0xFFu);
    }
    return vec2u(load_u8(p, byte_off), load_u8(p, byte_off + 1u));
}

fn raw_fetch_u8_3(p: ptr<storage, array<u32>>, byte_off: u32) -> vec3u {
    let v = load_u32_raw(p, byte_off);
    return vec3u(v & 0xFFu, (v >> 8u) & 0xFFu, (v >> 16u) & 0xFFu);
}

fn raw_fetch_u8_4(p: ptr<storage, array<u32>>, byte_off: u32) -> vec4u {
    let v = load_u32_raw(p, byte_off);
    return vec4u(v & 0xFFu, (v >> 8u) & 0xFFu, (v >> 16u) & 0xFFu, v >> 24u);
}

fn raw_fetch_u16_1(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    return load_u16(p, byte_off, le);
}

fn raw_fetch_u16_2(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec2u {
    return vec2u(load_u16(p, byte_off, le), load_u16(p, byte_off + 2u, le));
}

fn raw_fetch_u16_3(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec3u {
    return vec3u(load_u16(p, byte_off, le), load_u16(p, byte_off + 2u, le), load_u16(p, byte_off + 4u, le));
}

fn raw_fetch_u16_4(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4u {
    return vec4u(load_u16(p, byte_off, le), load_u16(p, byte_off + 2u, le), load_u16(p, byte_off + 4u, le),
                 load_u16(p, byte_off + 6u, le));
}

fn raw_fetch_f32_1(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> f32 {
    return load_f32(p, byte_off, le);
}

fn raw_fetch_f32_2(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec2f {
    return vec2f(load_f32(p, byte_off, le), load_f32(p, byte_off + 4u, le));
}

fn raw_fetch_f32_3(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec3f {
    return vec3f(load_f32(p, byte_off, le), load_f32(p, byte_off + 4u, le), load_f32(p, byte_off + 8u, le));
}

fn raw_fetch_f32_4(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return vec4f(load_f32(p, byte_off, le), load_f32(p, byte_off + 4u, le), load_f32(p, byte_off + 8u, le),
                 load_f32(p, byte_off + 12u, le));
}

fn fetch_u8_1(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> f32 {
    return f32(raw_fetch_u8_1(p, byte_off)) / f32(1u << frac);
}

fn fetch_s8_1(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> f32 {
    let v = bitcast<i32>(raw_fetch_u8_1(p, byte_off) << 24u) >> 24u;
    return f32(v) / f32(1u << frac);
}

fn fetch_u8_2(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec2f {
    return vec2f(raw_fetch_u8_2(p, byte_off)) / f32(1u << frac);
}

fn fetch_s8_2(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec2f {
    let v = bitcast<vec2i>(raw_fetch_u8_2(p, byte_off) << vec2u(24u)) >> vec2u(24u);
    return vec2f(v) / f32(1u << frac);
}

fn fetch_u8_3(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec3f {
    return vec3f(raw_fetch_u8_3(p, byte_off)) / f32(1u << frac);
}

fn fetch_s8_3(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec3f {
    let v = bitcast<vec3i>(raw_fetch_u8_3(p, byte_off) << vec3u(24u)) >> vec3u(24u);
    return vec3f(v) / f32(1u << frac);
}

fn fetch_u8_4(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec4f {
    return vec4f(raw_fetch_u8_4(p, byte_off)) / f32(1u << frac);
}

fn fetch_s8_4(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec4f {
    let v = bitcast<vec4i>(raw_fetch_u8_4(p, byte_off) << vec4u(24u)) >> vec4u(24u);
    return vec4f(v) / f32(1u << frac);
}

fn fetch_u16_1(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> f32 {
    return f32(raw_fetch_u16_1(p, byte_off, le)) / f32(1u << frac);
}

fn fetch_s16_1(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> f32 {
    let v = bitcast<i32>(raw_fetch_u16_1(p, byte_off, le) << 16u) >> 16u;
    return f32(v) / f32(1u << frac);
}

fn fetch_u16_2(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec2f {
    return vec2f(raw_fetch_u16_2(p, byte_off, le)) / f32(1u << frac);
}

fn fetch_s16_2(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec2f {
    let v = bitcast<vec2i>(raw_fetch_u16_2(p, byte_off, le) << vec2u(16u)) >> vec2u(16u);
    return vec2f(v) / f32(1u << frac);
}

fn fetch_u16_3(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec3f {
    return vec3f(raw_fetch_u16_3(p, byte_off, le)) / f32(1u << frac);
}

fn fetch_s16_3(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec3f {
    let v = bitcast<vec3i>(raw_fetch_u16_3(p, byte_off, le) << vec3u(16u)) >> vec3u(16u);
    return vec3f(v) / f32(1u << frac);
}

fn fetch_u16_4(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec4f {
    return vec4f(raw_fetch_u16_4(p, byte_off, le)) / f32(1u << frac);
}

fn fetch_s16_4(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec4f {
    let v = bitcast<vec4i>(raw_fetch_u16_4(p, byte_off, le) << vec4u(16u)) >> vec4u(16u);
    return vec4f(v) / f32(1u << frac);
}

fn fetch_f32_1(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> f32 {
    return raw_fetch_f32_1(p, byte_off, le);
}

fn fetch_f32_2(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec2f {
    return raw_fetch_f32_2(p, byte_off, le);
}

fn fetch_f32_3(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec3f {
    return raw_fetch_f32_3(p, byte_off, le);
}

fn fetch_f32_4(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return raw_fetch_f32_4(p, byte_off, le);
}

fn fetch_rgb565(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let v = load_u16(p, byte_off, le);
    return vec4f(f32((v >> 11u) & 0x1Fu) / 31.0, f32((v >> 5u) & 0x3Fu) / 63.0, f32(v & 0x1Fu) / 31.0, 1.0);
}

fn fetch_rgb8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let c = raw_fetch_u8_3(p, byte_off);
    return vec4f(f32(c.x), f32(c.y), f32(c.z), 255.0) / 255.0;
}

fn fetch_rgbx8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let c = raw_fetch_u8_4(p, byte_off);
    return vec4f(f32(c.x), f32(c.y), f32(c.z), 255.0) / 255.0;
}

fn fetch_rgba4(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let v = load_u16(p, byte_off, le);
    return vec4f(f32((v >> 12u) & 0xFu), f32((v >> 8u) & 0xFu), f32((v >> 4u) & 0xFu), f32(v & 0xFu)) / 15.0;
}

fn fetch_rgba6(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let v = load_u24(p, byte_off, le);
    return vec4f(f32((v >> 18u) & 0x3Fu), f32((v >> 12u) & 0x3Fu), f32((v >> 6u) & 0x3Fu), f32(v & 0x3Fu)) / 63.0;
}

fn fetch_rgba8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return vec4f(raw_fetch_u8_4(p, byte_off)) / 255.0;
}

fn tev_overflow_f32(v: f32) -> f32 {
    let byte_space = v * 255.0;
    return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}

fn tev_overflow_vec3f(v: vec3f) -> vec3f {
    let byte_space = v * 255.0;
    return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}

fn tev_overflow_vec4f(v: vec4f) -> vec4f {
    let byte_space = v * 255.0;
    return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}

)";

}  // namespace dadaza::gx
