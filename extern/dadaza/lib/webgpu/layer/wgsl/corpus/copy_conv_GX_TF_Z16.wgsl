
struct Uniforms {
    offset: vec2f,
    scale: vec2f,
};

@group(0) @binding(0) var src: texture_depth_2d;
@group(0) @binding(1) var<uniform> ubuf: Uniforms;

fn gx_z24(uv: vec2f) -> u32 {
    let size = vec2i(textureDimensions(src));
    let texel = clamp(vec2i(floor(uv * vec2f(size))), vec2i(0, 0), size - vec2i(1, 1));
    let depth = textureLoad(src, texel, 0);
    return min(u32(clamp(1.0 - depth, 0.0, 1.0) * 16777215.0 + 0.5), 0x00ffffffu);
}

struct VertexOutput {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
};

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
    let uv = vec2f(select(0.0, 2.0, vidx == 2u), select(0.0, 2.0, vidx == 1u));
    out.uv = uv * ubuf.scale + ubuf.offset;
    return out;
}

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let z = gx_z24(in.uv);
    let z16 = z >> 8u;
    let i = f32((z16 >> 8u) & 0xffu) / 255.0;
    let l = f32(z16 & 0xffu) / 255.0;
    return vec4f(i, i, i, l);
}
