bench {
  x [0]
  hits [0]
  state [idle]
  order [() {
    x = x + 1;
    if (state = "idle") {
      state = "walk";
    } else {
      state = "idle";
    }
    hits = Target.hit(x, 2);
  }]
  main [() {
    for i = 0 to 100000 {
      order();
    }
    return toInt(hits) # ":" # toInt(x) # ":" # state;
  }]
}
