Target = { health = 1000 }
function Target:hit(amount, factor)
  self.health = self.health - amount * factor
  if self.health < 0 then
    self.health = 1000
  end
  return self.health
end
local bench = { x = 0, hits = 0, state = "idle" }
function bench:order()
  self.x = self.x + 1
  if self.state == "idle" then
    self.state = "walk"
  else
    self.state = "idle"
  end
  self.hits = Target:hit(self.x, 2)
end
function main()
  for i = 0, 100000 - 1 do
    bench:order()
  end
  return string.format("%d:%d:%s", bench.hits, bench.x, bench.state)
end
if not embedded then print(main()) end
