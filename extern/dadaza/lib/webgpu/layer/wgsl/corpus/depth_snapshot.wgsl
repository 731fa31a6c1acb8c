
@group(0) @binding(0) var src: texture_depth_2d;

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> @builtin(position) vec4f {
    return vec4f(select(-1.0, 3.0, vidx == 2u), select(1.0, -3.0, vidx == 1u), 0.0, 1.0);
}

@fragment
fn fs_main(@builtin(position) pos: vec4f) -> @location(0) vec4f {
    let depth = textureLoad(src, vec2i(pos.xy), 0);
    return vec4f(depth, 0.0, 0.0, 1.0);
}
