
struct Uniforms {
    offset: vec2f,
    scale: vec2f,
    opaqueAlpha: u32,
};

@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(1) var src: texture_2d<f32>;
@group(0) @binding(2) var<uniform> ubuf: Uniforms;

fn sample_efb(uv: vec2f) -> vec4f {
    let color = textureSampleLevel(src, src_samp, uv, 0.0);
    return select(color, vec4f(color.rgb, 1.0), ubuf.opaqueAlpha != 0u);
}

fn intensity(rgb: vec3f) -> f32 {
    return dot(rgb, vec3f(0.257, 0.504, 0.098)) + 16.0 / 255.0;
}

fn quantize4(v: f32) -> f32 {
    return floor(v * 16.0) / 15.0;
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
    let c = sample_efb(in.uv);
    let i = intensity(c.rgb);
    return vec4f(quantize4(c.r));
}
