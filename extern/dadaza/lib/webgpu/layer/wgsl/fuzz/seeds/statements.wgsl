fn f(a: u32) -> u32 { var x = a; x <<= 2u; x++; for (var i = 0; i < 3; i++) { if (i == 1) { continue; } x ^= u32(i); } return select(x, ~x, x > 3u); }
@compute @workgroup_size(1) fn c() { _ = f(1u); }
