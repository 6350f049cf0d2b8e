bench {
  main [() {
    n = 0;
    for i = 0 to 3000000 {
      n = (n + i * 3) % 1000003;
    }
    return n;
  }]
}
