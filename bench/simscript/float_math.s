bench {
  main [() {
    x = 0.0;
    y = 0.0;
    for i = 1 to 2000000 {
      x = x * 0.9 + (i % 7) * 0.25;
      y = y * 0.5 + x / 8.0;
    }
    return toInt(x * 1000) + toInt(y * 1000);
  }]
}
