struct VertexOutput {
  @builtin(position) pos: vec4<f32>,
  @location(0) uv: vec2<f32>,
};

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> VertexOutput {
  var positions = array<vec2<f32>, 3>(vec2<f32>(-1.0, 1.0), vec2<f32>(-1.0, -3.0), vec2<f32>(3.0, 1.0));
  var uvs = array<vec2<f32>, 3>(vec2<f32>(0.0, 0.0), vec2<f32>(0.0, 2.0), vec2<f32>(2.0, 0.0));
  var out: VertexOutput;
  out.pos = vec4<f32>(positions[index], 0.0, 1.0);
  out.uv = uvs[index];
  return out;
}
struct Uniforms {
  sampler_mode: u32,
  frame_width: f32,
  frame_height: f32,
  gamma: f32,
};

@group(0) @binding(0) var<uniform> uniforms: Uniforms;
@group(0) @binding(1) var s: sampler;
@group(0) @binding(2) var t: texture_2d<f32>;

fn area_sample(p: vec2<f32>) -> vec4<f32> {
  let source = vec2<f32>(textureDimensions(t, 0));
  let target = max(vec2<f32>(uniforms.frame_width, uniforms.frame_height), vec2<f32>(1.0, 1.0));
  let smin = clamp((p - 0.5) / target, vec2<f32>(0.0), vec2<f32>(1.0)) * source;
  let smax = clamp((p + 0.5) / target, vec2<f32>(0.0), vec2<f32>(1.0)) * source;
  let first = vec2<i32>(floor(smin));
  let last = vec2<i32>(ceil(smax));
  let limit = vec2<i32>(source) - vec2<i32>(1);
  var sum = vec4<f32>(0.0);
  var total = 0.0;
  for (var iy = 0; iy < 16; iy++) {
    let y = first.y + iy;
    if (y >= last.y) { break; }
    let wy = max(min(smax.y, f32(y + 1)) - max(smin.y, f32(y)), 0.0);
    for (var ix = 0; ix < 16; ix++) {
      let x = first.x + ix;
      if (x >= last.x) { break; }
      let wx = max(min(smax.x, f32(x + 1)) - max(smin.x, f32(x)), 0.0);
      let w = wx * wy;
      sum += w * textureLoad(t, clamp(vec2<i32>(x, y), vec2<i32>(0), limit), 0);
      total += w;
    }
  }
  return sum / max(total, 0.000001);
}

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
  var color = textureSample(t, s, in.uv);
  if (uniforms.sampler_mode == 1u) {
    color = area_sample(in.pos.xy);
  }
  var rgb = color.rgb;
  if (uniforms.gamma != 1.0) {
    rgb = pow(max(rgb, vec3<f32>(0.0)), vec3<f32>(1.0 / uniforms.gamma));
  }
  return vec4<f32>(rgb, 1.0);
}
