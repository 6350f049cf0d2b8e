bench {
  main [() {
    x = 0.0;
    y = 1.0;
    for i = 1 to 2000000 {
      x = x * 0.999 + y / i;
      y = y * 1.0000001;
    }
    return toInt(x * 1000000);
  }]
}
