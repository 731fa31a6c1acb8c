enable dual_source_blending;
// A module in the shape the GX shader generator gives: fetch helpers over storage words, immediates,
// a uniform block with matrix arrays, a lit colour channel, a sampled texture, fog, alpha test and
// dual-source outputs.

fn bswap32(v: u32, le: bool) -> u32 {
    if (le) {
        return v;
    }
    return (v >> 24u) | ((v >> 8u) & 0xFF00u) | ((v << 8u) & 0xFF0000u) | (v << 24u);
}

fn bswap16(v: u32, le: bool) -> u32 {
    return select(((v & 0xFFu) << 8u) | (v >> 8u), v, le);
}

fn load_word(p: ptr<storage, array<u32>>, word_idx: u32) -> u32 {
    // The guard is not meant for routine reads past the end; it keeps some drivers from
    // storage optimisations that misplace vertices.
    if (word_idx < arrayLength(p)) {
        return p[word_idx];
    }
    return 0u;
}

fn load_u32_raw(p: ptr<storage, array<u32>>, byte_off: u32) -> u32 {
    let shift = (byte_off & 3u) * 8u;
    let lo = load_word(p, byte_off / 4u);
    if (shift == 0u) {
        return lo;
    }
    let hi = load_word(p, byte_off / 4u + 1u);
    return (lo >> shift) | (hi << (32u - shift));
}

fn load_u16(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    var v: u32;
    if ((byte_off & 3u) <= 2u) {
        v = extractBits(load_word(p, byte_off / 4u), (byte_off & 3u) * 8u, 16u);
    } else {
        v = (load_word(p, byte_off / 4u) >> 24u) | ((load_word(p, byte_off / 4u + 1u) & 0xFFu) << 8u);
    }
    return bswap16(v, le);
}

fn load_f32(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> f32 {
    return bitcast<f32>(bswap32(load_u32_raw(p, byte_off), le));
}

fn raw_fetch_f32_3(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec3f {
    return vec3f(load_f32(p, byte_off, le), load_f32(p, byte_off + 4u, le), load_f32(p, byte_off + 8u, le));
}

fn fetch_s16_2(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> vec2f {
    let raw = vec2u(load_u16(p, byte_off, le), load_u16(p, byte_off + 2u, le));
    let signed = (bitcast<vec2i>(raw) << vec2u(16u)) >> vec2u(16u);
    return vec2f(signed) / f32(1u << frac);
}

fn fetch_rgba8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return unpack4x8unorm(load_u32_raw(p, byte_off));
}

fn tev_overflow_vec3f(in: vec3f) -> vec3f {
    let byte_space = in * 255.0;
    return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}

struct Light {
    pos: vec3f,
    dir: vec3f,
    color: vec4f,
    cos_att: vec3f,
    dist_att: vec3f,
};

struct Fog {
    color: vec4f,
    a: f32,
    b: f32,
    c: f32,
    range_center: f32,
    range_k: array<vec4f, 3>,
}

struct Immediate {
    vtx_start: u32,
    current_pnmtx: u32,
    fog_range_base: u32,
    _pad: u32,
    array_start0: vec4u,
    array_start1: vec4u,
    array_start2: vec4u,
};
var<immediate> imm: Immediate;

struct Uniform {
    render_viewport_size: vec2f,
    logical_viewport_size: vec2f,
    proj: mat4x4f,
    postex_mtx: array<mat3x4f, 20>,
    nrm_mtx: array<mat3x4f, 10>,
    lights: array<Light, 8>,
    lightState0: u32,
    lightState1: u32,
    lightState0a: u32,
    lightState1a: u32,
    cc0_amb: vec4f,
    kcolor0: vec4f,
    fog: Fog,
    texcoord_scale: array<vec4f, 8>,
    ind_mtx: array<mat2x4f, 3>,
    tex0_size_bias: vec4f,
};
@group(0) @binding(0)
var<storage, read> vbuf: array<u32>;
@group(0) @binding(1)
var<storage, read> abuf: array<u32>;
@group(1) @binding(0)
var<uniform> ubuf: Uniform;
@group(2) @binding(0)
var tex0: texture_2d<f32>;
@group(2) @binding(1)
var tex0_samp: sampler;

struct VertexOutput {
    @builtin(position) pos: vec4f,
    @location(0) cc0: vec4f,
    @location(1) tex0_uv: vec2f,
};

@vertex
fn vs_main(
    @builtin(vertex_index) vidx: u32,
    @builtin(instance_index) iidx: u32
) -> VertexOutput {
    var out: VertexOutput;
    let in_pos = raw_fetch_f32_3(&vbuf, imm.vtx_start + vidx * 20u + 0u, false);
    let in_pnmtxidx = imm.current_pnmtx;
    let mv_pos = vec4f(in_pos, 1.0) * ubuf.postex_mtx[in_pnmtxidx];
    out.pos = vec4f(mv_pos, 1.0) * ubuf.proj;
    let in_clr0 = fetch_rgba8(&abuf, imm.array_start0.y + vidx * 4u, false);
    let in_tex0 = fetch_s16_2(&vbuf, imm.vtx_start + vidx * 20u + 12u, 8u, false);
    let nrm_tmp = vec4f(0.0, 0.0, 1.0, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];
    let mv_nrm = select(nrm_tmp, normalize(nrm_tmp), dot(nrm_tmp, nrm_tmp) > 1e-10);
    {
      var lighting = ubuf.cc0_amb;
      for (var i = 0u; i < 8u; i++) {
          if ((ubuf.lightState0 & (1u << i)) == 0u) { continue; }
          var light = ubuf.lights[i];
          var ldir = light.pos - mv_pos;
          var dist2 = dot(ldir, ldir);
          var dist = sqrt(dist2);
          ldir = ldir / dist;
          var attn: f32;
          var cosine = max(0.0, dot(ldir, light.dir));
          var cos_attn = dot(light.cos_att, vec3f(1.0, cosine, cosine * cosine));
          var dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));
          attn = max(0.0, cos_attn / dist_attn);
          var diff = max(dot(mv_nrm, ldir), 0.0);
          lighting = lighting + (attn * diff * light.color);
      }
      out.cc0 = (in_clr0 * clamp(lighting, vec4f(0.0), vec4f(1.0)));
    }
    var tc0 = vec4f(in_tex0, 1.0, 1.0);
    var tc0_tmp = tc0 * ubuf.postex_mtx[0];
    var tc0_proj = tc0_tmp;
    out.tex0_uv = tc0_proj.xy;
    return out;
}

struct FragmentOutput {
    @location(0) @blend_src(0) color: vec4f,
    @location(0) @blend_src(1) blend: vec4f,
};

@fragment
fn fs_main(in: VertexOutput) -> FragmentOutput {
    var prev = vec4f(0.0);
    var rast0 = in.cc0;
    var tex0_uv = in.tex0_uv.xy;
    var sampled0 = textureSampleBias(tex0, tex0_samp, tex0_uv * ubuf.texcoord_scale[0].xy, ubuf.tex0_size_bias.z);
    let ind0_c0 = ubuf.ind_mtx[0][0];
    let ind0_c1 = ubuf.ind_mtx[0][1];
    let ind0 = vec2f(dot(vec3f(ind0_c0.xz, ind0_c1.x), vec3f(1.0)), ind0_c1.z) * ubuf.ind_mtx[1][1][2];
    // TEV stage 0
    prev = vec4f(((mix(rast0.rgb, sampled0.rgb, vec3f(0.5)) + vec3f(ind0.x)) * 1.0), prev.a);
    prev.a = select(rast0.a, sampled0.a, round(rast0.r * 255.0) > round(sampled0.r * 255.0)) + 0.0;
    prev = vec4f(prev.rgb + select(vec3f(0.0), vec3f(1.0), round(dot(prev.rgb * 255.0, vec3(1.0, 256.0, 65536.0))) == round(dot(rast0.rgb * 255.0, vec3(1.0, 256.0, 65536.0)))), prev.a);
    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);
    prev.a = (f32(u32(prev.a * 255.0) & 0xFCu) / 255.0);
    // Perspective fog
    var fogBase = ubuf.fog.a / (ubuf.fog.b - in.pos.z);
    if (ubuf.fog.range_center != 0.0) {
        fogBase *= bitcast<f32>(abuf[imm.fog_range_base + u32(in.pos.x)]);
    }
    var fogF = clamp(fogBase - ubuf.fog.c, 0.0, 1.0);
    var fogZ = 1.0 - exp2(-8.0 * fogF * fogF);
    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);
    // Alpha compare
    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));
    if (!(alphaCompare >= 16u) && !(alphaCompare <= 4u)) {
        discard;
    }
    return FragmentOutput(vec4f(prev.rgb, 1.0), prev);
}
