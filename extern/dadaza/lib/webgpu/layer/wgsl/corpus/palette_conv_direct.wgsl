
struct VertexOutput {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
};

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
    out.uv = vec2f(select(0.0, 2.0, vidx == 2u), select(0.0, 2.0, vidx == 1u));
    return out;
}

fn intensity(rgb: vec3f) -> f32 {
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}

@group(0) @binding(2) var tlut: texture_2d<f32>;

fn palette_entry(index: i32) -> vec4f {
    let width = i32(textureDimensions(tlut).x);
    let entry = textureLoad(tlut, vec2i(clamp(index, 0, width - 1), 0), 0);
    return select(entry, vec4f(0.0), index < 0 || index >= width);
}

fn source_texel(uv: vec2f, size: vec2u) -> vec2i {
    return clamp(vec2i(floor(uv * vec2f(size))), vec2i(0, 0), vec2i(size) - vec2i(1, 1));
}

@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<i32>;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let texel = textureLoad(src, source_texel(in.uv, textureDimensions(src)), 0);
    return palette_entry(texel.r);
}
